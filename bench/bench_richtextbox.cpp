// bench_richtextbox: the rich text box with a 28,672-byte binary block and a rich document of the
// same size: LoadFile, one keystroke with the queries the editor makes after it (SelStart,
// SelLength, Len(Text), the character at the caret), and Text().
#include "platform/core/codec.h"
#include "platform/widgets/richtextbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using platform::RichTextBox;

namespace {

// The bytes come from a fixed-seed sequence, so every run loads the same block.
QByteArray block()
{
    QByteArray b;
    uint32_t seed = 7;
    while (b.size() < 28672) {
        seed = seed * 1103515245u + 12345u;
        // Bits 16 to 23 of the state give a byte from 0 to 255; values below 8 become a CR LF
        // pair, so about one step in 32 adds a line break.
        const int r = (seed >> 16) & 0xFF;
        if (r < 8)
            b.append("\r\n");
        else
            b.append(char(r));
    }
    // A CR LF appended at the last free byte overshoots by one; truncating keeps the size exactly
    // 28,672, possibly splitting that pair.
    b.truncate(28672);
    return b;
}

void report(const char *what, qint64 ns, int times)
{
    // The mean per call in microseconds: 20 calls taking 2,000,000 ns print 100.0 us.
    std::printf("%-44s %10.1f us\n", what, ns / 1000.0 / times);
}

void typing(RichTextBox &box, const char *what)
{
    // Typing starts mid-text, so the character at the caret exists for each query.
    box.setSelStart(box.textLength() / 2);
    constexpr int Keys = 500;
    int64_t sink = 0;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < Keys; ++i) {
        QTest::keyClick(&box, Qt::Key_A);
        // Every query result feeds sink, and the test on sink below, so each query counts as used.
        sink += box.SelStart() + box.SelLength() + box.textLength();
        sink += box.Text().at(int(box.SelStart())).unicode();
    }
    report(what, t.nsecsElapsed(), Keys);
    if (sink == 42)
        std::puts("");
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bin1.tmp"));
    QFile f(path);
    // A short write fails the run with status 1.
    if (!f.open(QIODevice::WriteOnly) || f.write(block()) != 28672)
        return 1;
    f.close();

    RichTextBox bin;
    bin.resize(800, 600);
    bin.show();
    QElapsedTimer t;
    t.start();
    constexpr int Loads = 20;
    for (int i = 0; i < Loads; ++i)
        bin.LoadFile(path, RichTextBox::rtfText);
    report("LoadFile type 1, 28,672 bytes", t.nsecsElapsed(), Loads);
    t.restart();
    for (int i = 0; i < Loads; ++i)
        bin.Text();
    report("Text(), binary block", t.nsecsElapsed(), Loads);
    typing(bin, "keystroke + queries, binary block");

    RichTextBox rich;
    rich.resize(800, 600);
    rich.show();
    // The same bytes are decoded to text, and the RTF made from them is what each setTextRTF below
    // reloads.
    rich.setText(platform::codec::decodeBinary(block()));
    const QByteArray rtf = rich.TextRTF();
    t.restart();
    for (int i = 0; i < Loads; ++i)
        rich.setTextRTF(rtf);
    report("setTextRTF, 28 KB of text", t.nsecsElapsed(), Loads);
    typing(rich, "keystroke + queries, rich document");
    t.restart();
    // Caret positions run from 0 to 27,972 in steps of 28.
    for (int i = 0; i < 1000; ++i)
        rich.setSelStart(i * 28);
    report("setSelStart, rich document", t.nsecsElapsed(), 1000);
    return 0;
}
