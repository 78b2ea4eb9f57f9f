// Read and write times of the RTF codec on a large real file and on a generated 1 MB file.

#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int Repeats = 3;

// The best of a few runs, in milliseconds.
double bestOf(const std::function<void()> &work)
{
    double best = 1e300;
    for (int i = 0; i < Repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

QString largestFixture()
{
    QString largest;
    qint64 size = -1;
    QDirIterator it(QStringLiteral(KORVAN_FIXTURES_DIR "/rtf"), {QStringLiteral("*.rtf")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.size() > size) {
            size = info.size();
            largest = info.filePath();
        }
    }
    return largest;
}

// About one megabyte of paragraphs made of short runs that switch font, size, weight, slant,
// underline, strike-out and colour, with some non-ASCII text; or all of it in one paragraph,
// which shows whether the time grows with the length of a paragraph.
QByteArray generated(bool oneParagraph)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss Arial;}"
                     "{\\f1\\froman Times New Roman;}{\\f2\\fmodern Courier New;}}"
                     "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue0;\\red0\\green0\\blue255;}\n";
    static const char *const words[] = {"alpha", "beta", "gamma", "delta", "\\u233?t\\u233?",
                                        "\\u8364?uro", "\\'e0 la", "\\{brace\\}"};
    int n = 0;
    while (rtf.size() < 1024 * 1024) {
        rtf += "\\pard";
        rtf += (n % 4 == 0) ? "\\qc" : (n % 4 == 1) ? "\\qr" : (n % 4 == 2) ? "\\qj" : "\\ql";
        rtf += ' ';
        for (int run = 0; run < 24; ++run, ++n) {
            rtf += "{\\f" + QByteArray::number(n % 3) + "\\fs" + QByteArray::number(16 + 2 * (n % 9));
            if (n % 2)
                rtf += "\\b";
            if (n % 3 == 0)
                rtf += "\\i";
            if (n % 5 == 0)
                rtf += "\\ul";
            if (n % 7 == 0)
                rtf += "\\strike";
            rtf += "\\cf" + QByteArray::number(n % 4) + ' ';
            rtf += words[n % 8];
            rtf += " }";
        }
        rtf += oneParagraph ? "\n" : "\\par\n";
    }
    return rtf + '}';
}

// A table of the given number of rows of three cells, each row with its own \trowd; rows of
// 1,000 and 10,000 show whether reading grows linearly with the rows.
QByteArray generatedTable(int rows)
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n";
    for (int r = 0; r < rows; ++r) {
        rtf += "\\trowd\\trgaph108\\clbrdrb\\brdrs\\brdrw10\\cellx2000\\cellx4000\\cellx6000\n\\pard\\intbl row "
               + QByteArray::number(r) + "\\cell {\\b bold}\\cell \\u233?t\\u233?\\cell\\row\n";
    }
    return rtf + '}';
}

void measure(const char *name, const QByteArray &rtf)
{
    QTextDocument doc;
    const double readMs = bestOf([&] { platform::rtf::read(rtf, &doc); });
    QByteArray written;
    const double writeMs = bestOf([&] { written = platform::rtf::write(&doc); });
    QTextDocument again;
    const double rereadMs = bestOf([&] { platform::rtf::read(written, &again); });
    const double mb = rtf.size() / (1024.0 * 1024.0);
    std::printf("%-40s %9lld bytes %8d chars %6d blocks  read %8.1f ms (%6.2f MB/s)  write %8.1f ms -> %9lld bytes  "
                "read back %8.1f ms\n",
                name, static_cast<long long>(rtf.size()), doc.characterCount(), doc.blockCount(), readMs,
                mb / (readMs / 1000.0), writeMs, static_cast<long long>(written.size()), rereadMs);
}

}  // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QStringList files = app.arguments().mid(1);
    if (files.isEmpty())
        files << largestFixture();
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 1;
        }
        measure(qPrintable(QFileInfo(path).fileName()), file.readAll());
    }
    measure("generated (many formatted runs)", generated(false));
    measure("generated, one paragraph", generated(true));
    measure("generated table, 1,000 rows", generatedTable(1000));
    measure("generated table, 10,000 rows", generatedTable(10000));
    return 0;
}
