#include "platform/core/codec.h"
#include "platform/widgets/richtextbox.h"

#include <QDir>
#include <QImage>
#include <QTest>

using platform::RichTextBox;

class RichTextBoxEventsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void renderBinaryAndRich();
};

// Pictures for a person to look at: binary content shows every byte, rich content its formats.
void RichTextBoxEventsTest::renderBinaryAndRich()
{
    RichTextBox bin;
    bin.resize(760, 330);
    bin.setFont(QFont(QStringLiteral("Courier New"), 14));
    bin.setBinary(true);
    static const char sample[] =
        "CR LF:\r\nLF only:\nCR only:\rNUL:\0<\tTAB\x01\x1b\x7f\x81\x8d\xa0\xad|\r\n";
    QByteArray bytes(sample, sizeof sample - 1);
    for (int i = 0x20; i < 0x100; ++i) {
        bytes.append(char(i));
        if (i % 48 == 47)
            bytes.append("\r\n");
    }
    bin.setText(platform::codec::decodeBinary(bytes));
    bin.setSelStart(2);
    bin.setBlockCaret(true);
    bin.show();
    bin.activateWindow();
    bin.setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&bin));
    QVERIFY(bin.hasFocus());
    const QString binPath = QDir::temp().filePath(QStringLiteral("richtextbox_binary.png"));
    QVERIFY(bin.grab().save(binPath));

    RichTextBox rich;
    rich.resize(520, 200);
    rich.setFont(QFont(QStringLiteral("Tahoma"), 11));
    rich.setText(QStringLiteral("Plain, bold, italic, red\r\nCentred paragraph\r\nRight"));
    rich.setSelStart(7);
    rich.setSelLength(4);
    rich.setSelBold(true);
    rich.setSelStart(13);
    rich.setSelLength(6);
    rich.setSelItalic(true);
    rich.setSelStart(21);
    rich.setSelLength(3);
    rich.setSelColor(Qt::red);
    rich.setSelUnderline(true);
    rich.setSelStart(26);
    rich.setSelLength(7);
    rich.setSelAlignment(2);
    rich.setSelFontSize(16);
    rich.setSelStart(45);
    rich.setSelAlignment(1);
    rich.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rich));
    const QString richPath = QDir::temp().filePath(QStringLiteral("richtextbox_rich.png"));
    QVERIFY(rich.grab().save(richPath));
    qInfo("pictures: %s %s", qPrintable(binPath), qPrintable(richPath));
}

QTEST_MAIN(RichTextBoxEventsTest)
#include "richtextbox_events_test.moc"
