#include "platform/widgets/textboxcontent.h"

#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using namespace platform;

namespace {

QString chars(std::initializer_list<char16_t> list)
{
    QString s;
    for (char16_t c : list)
        s += QChar(c);
    return s;
}

// The lines of a text as the box should show them: a break at CR LF, LF and lone CR.
QStringList canonicalLines(const QString &text)
{
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            lines << line;
            line.clear();
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            line += text[i];
        }
    }
    lines << line;
    return lines;
}

// Line of a position: the number of complete line ends before it (a position between CR and LF
// belongs to the line the CR LF ends).
int modelLineFromChar(const QString &text, int pos)
{
    int line = 0;
    for (int i = 0; i < pos && i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            if (i + 2 <= pos)
                ++line;
            ++i;
        } else if (text[i] == u'\r' || text[i] == u'\n') {
            ++line;
        }
    }
    return line;
}

bool insideCrLf(const QString &text, int pos)
{
    return pos > 0 && pos < text.size() && text[pos - 1] == u'\r' && text[pos] == u'\n';
}

const QString &alphabet()
{
    // Letters, the stand-in digit itself, tab, line ends, NUL and controls, C1, the TEXT codec's
    // escapes, the characters QTextDocument turns into breaks, an object character, a surrogate
    // pair's halves and a lone high surrogate.
    static const QString a = chars({u'a', u'b', u' ', u'0', u'\t', u'\r', u'\r', u'\n', u'\n', 0x0000,
                                    0x0001, 0x001B, 0x007F, 0x0085, 0x00E9, 0xDC80, 0xDCE9, 0xDCFF,
                                    0x2028, 0x2029, 0xFDD0, 0xFDD1, 0xFFFC, 0xD83D, 0xDE00});
    return a;
}

QString randomText(QRandomGenerator &rng, int maxLength)
{
    const int n = rng.bounded(maxLength + 1);
    QString s;
    for (int i = 0; i < n; ++i)
        s += alphabet()[rng.bounded(int(alphabet().size()))];
    return s;
}

}  // namespace

class TextBoxContentTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void randomRoundTrip();
    void randomEdits();
    void lineQueries();
    void lineEnd_data();
    void lineEnd();
    void standInsAreMarked();
    void previousAndNextPosition();
    void crlfJoinsWhenHalvesMeet();
    void largeTextPositions();
    void changesMadeByTheDocumentAreSeen();

private:
    void checkAgainstModel(const TextBoxContent &content, const QString &model, QRandomGenerator &rng);
};

void TextBoxContentTest::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("CR LF") << QStringLiteral("ab\r\ncd\r\n");
    QTest::newRow("LF") << QStringLiteral("ab\ncd\n");
    QTest::newRow("lone CR") << QStringLiteral("ab\rcd\r");
    QTest::newRow("mixed") << QStringLiteral("a\r\nb\nc\rd\n\r\r\n\n\r");
    QTest::newRow("LF CR is two line ends") << QStringLiteral("x\n\ry");
    QTest::newRow("only line ends") << QStringLiteral("\r\n\r\n\n\r");
    QTest::newRow("NUL and controls") << chars({u'a', 0, u'b', 1, 2, 0x1B, 0x7F, u'\t', 0x0B, 0x0C});
    QTest::newRow("escapes") << chars({0xDC80, u'x', 0xDCE9, 0xDCFF, u'\r', u'\n', 0xDC81});
    QTest::newRow("separators") << chars({u'a', 0x2028, u'b', 0x2029, u'c', 0xFDD0, 0xFDD1, u'\r', 0x2028});
    QTest::newRow("stand-in digit next to stand-ins") << chars({u'0', 0, u'0', 0, 0, u'0'});
    QTest::newRow("surrogate pair and halves") << chars({0xD83D, 0xDE00, 0xD83D, u'x', 0xDE00});
}

void TextBoxContentTest::roundTrip()
{
    QFETCH(QString, text);
    QTextDocument document;
    TextBoxContent content(&document);
    content.setText(text);
    QCOMPARE(content.text(), text);
    QCOMPARE(content.documentText(), text);
    QCOMPARE(content.length(), int(text.size()));
    QCOMPARE(document.blockCount(), int(canonicalLines(text).size()));
}

void TextBoxContentTest::checkAgainstModel(const TextBoxContent &content, const QString &model,
                                           QRandomGenerator &rng)
{
    QCOMPARE(content.text(), model);
    QCOMPARE(content.documentText(), model);
    QCOMPARE(content.length(), int(model.size()));
    const QStringList lines = canonicalLines(model);
    QCOMPARE(content.lineCount(), int(lines.size()));
    for (int k = 0; k < 6; ++k) {
        const int a = rng.bounded(int(model.size()) + 1);
        const int b = rng.bounded(int(model.size()) + 1);
        const int s = std::min(a, b), e = std::max(a, b);
        QCOMPARE(content.textRange(s, e), model.mid(s, e - s));
        QCOMPARE(content.charAt(a), a < model.size() ? model[a] : QChar());
        QCOMPARE(content.isInsideLineEnd(a), insideCrLf(model, a));
        QCOMPARE(content.toReal(content.toDoc(a)), insideCrLf(model, a) ? a - 1 : a);
        QCOMPARE(content.lineFromChar(a), modelLineFromChar(model, a));
    }
}

void TextBoxContentTest::randomRoundTrip()
{
    QRandomGenerator rng(20261213);
    QTextDocument document;
    TextBoxContent content(&document);
    for (int round = 0; round < 400; ++round) {
        const QString text = randomText(rng, 60);
        content.setText(text);
        checkAgainstModel(content, text, rng);
    }
}

void TextBoxContentTest::randomEdits()
{
    // Every replace must leave exactly the text a plain string replace gives, and the document
    // must show the lines that text has.
    QRandomGenerator rng(4242);
    QTextDocument document;
    TextBoxContent content(&document);
    for (int round = 0; round < 120; ++round) {
        QString model = randomText(rng, 40);
        content.setText(model);
        for (int step = 0; step < 25; ++step) {
            const int a = rng.bounded(int(model.size()) + 1);
            const int b = std::min(int(model.size()), a + int(rng.bounded(6)));
            const QString with = randomText(rng, 4);
            const int caret = content.replace(a, b, with);
            model = model.left(a) + with + model.mid(b);
            QCOMPARE(caret, a + int(with.size()));
            checkAgainstModel(content, model, rng);
        }
    }
}

void TextBoxContentTest::lineQueries()
{
    QTextDocument document;
    TextBoxContent content(&document);
    // a0 CR1 LF2 b3 b4 LF5 c6 c7 CR8 d9
    content.setText(QStringLiteral("a\r\nbb\ncc\rd"));
    QCOMPARE(content.lineCount(), 4);
    QCOMPARE(content.lineFromChar(0), 0);
    QCOMPARE(content.lineFromChar(1), 0);
    QCOMPARE(content.lineFromChar(2), 0);
    QCOMPARE(content.lineFromChar(3), 1);
    QCOMPARE(content.lineFromChar(6), 2);
    QCOMPARE(content.lineFromChar(9), 3);
    QCOMPARE(content.lineFromChar(10), 3);
    QCOMPARE(content.lineIndex(0), 0);
    QCOMPARE(content.lineIndex(1), 3);
    QCOMPARE(content.lineIndex(2), 6);
    QCOMPARE(content.lineIndex(3), 9);
    QCOMPARE(content.lineIndex(99), 9);
}

void TextBoxContentTest::lineEnd_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lineEnd");
    QTest::newRow("none") << QStringLiteral("abc") << QStringLiteral("\r\n");
    QTest::newRow("empty") << QString() << QStringLiteral("\r\n");
    QTest::newRow("LF") << QStringLiteral("a\nb\r\n") << QStringLiteral("\n");
    QTest::newRow("CR") << QStringLiteral("a\rb\n") << QStringLiteral("\r");
    QTest::newRow("CR LF first") << QStringLiteral("a\r\nb\n") << QStringLiteral("\r\n");
}

void TextBoxContentTest::lineEnd()
{
    QFETCH(QString, text);
    QFETCH(QString, lineEnd);
    QTextDocument document;
    TextBoxContent content(&document);
    content.setText(text);
    QCOMPARE(content.lineEnd(), lineEnd);
}

void TextBoxContentTest::standInsAreMarked()
{
    QTextDocument document;
    TextBoxContent content(&document);
    content.setText(chars({u'a', 0, 0x2028, 0xDCE9, u'\t', u'0'}));
    const QTextBlock block = document.firstBlock();
    QCOMPARE(document.blockCount(), 1);
    QCOMPARE(block.text(), QStringLiteral("a000\t0"));
    QList<int> originals;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        for (int i = 0; i < it.fragment().length(); ++i)
            originals << TextBoxContent::originalOf(it.fragment().charFormat());
    }
    QCOMPARE(originals, (QList<int>{-1, 0, 0x2028, 0xDCE9, -1, -1}));
    // Text typed after a stand-in is plain text again.
    content.replace(4, 4, QStringLiteral("x"));
    QCOMPARE(content.documentText(), chars({u'a', 0, 0x2028, 0xDCE9, u'x', u'\t', u'0'}));
}

void TextBoxContentTest::previousAndNextPosition()
{
    QTextDocument document;
    TextBoxContent content(&document);
    // a0 CR1 LF2 b3 LF4 [D83D DE00]5-6 c7 CR8 d9
    content.setText(chars({u'a', u'\r', u'\n', u'b', u'\n', 0xD83D, 0xDE00, u'c', u'\r', u'd'}));
    QCOMPARE(content.previousPosition(3), 1);  // Backspace at a line start takes the whole CR LF
    QCOMPARE(content.nextPosition(1), 3);      // Delete before CR LF takes both
    QCOMPARE(content.previousPosition(7), 5);  // a surrogate pair is one step
    QCOMPARE(content.nextPosition(5), 7);
    QCOMPARE(content.nextPosition(4), 5);
    QCOMPARE(content.previousPosition(9), 8);
    QCOMPARE(content.previousPosition(0), 0);
    QCOMPARE(content.nextPosition(10), 10);
}

void TextBoxContentTest::crlfJoinsWhenHalvesMeet()
{
    QTextDocument document;
    TextBoxContent content(&document);
    // Deleting the X brings the CR and the LF together: one line end, two characters.
    content.setText(QStringLiteral("a\rX\nb"));
    content.replace(2, 3, QString());
    QCOMPARE(content.text(), QStringLiteral("a\r\nb"));
    QCOMPARE(document.blockCount(), 2);
    // Replacing only the CR of a CR LF keeps the LF.
    content.replace(1, 2, QString());
    QCOMPARE(content.text(), QStringLiteral("a\nb"));
    QCOMPARE(document.blockCount(), 2);
    // Inserting between CR and LF splits the pair.
    content.setText(QStringLiteral("a\r\nb"));
    content.replace(2, 2, QStringLiteral("X"));
    QCOMPARE(content.text(), QStringLiteral("a\rX\nb"));
    QCOMPARE(document.blockCount(), 3);
}

void TextBoxContentTest::largeTextPositions()
{
    // A 64K-character text of short CR LF lines: edits in the middle keep every position right.
    QString model;
    while (model.size() < 65536)
        model += QStringLiteral("line of text\r\n");
    QTextDocument document;
    TextBoxContent content(&document);
    content.setText(model);
    QRandomGenerator rng(7);
    for (int step = 0; step < 200; ++step) {
        const int a = rng.bounded(int(model.size()) + 1);
        const QString with = step % 3 == 0 ? QStringLiteral("\r\n") : QStringLiteral("x");
        content.replace(a, a, with);
        model.insert(a, with);
        const int probe = rng.bounded(int(model.size()) + 1);
        QCOMPARE(content.lineFromChar(probe), modelLineFromChar(model, probe));
        QCOMPARE(content.toReal(content.toDoc(probe)), insideCrLf(model, probe) ? probe - 1 : probe);
        QCOMPARE(content.length(), int(model.size()));
    }
    QCOMPARE(content.text(), model);
    QCOMPARE(content.documentText(), model);
}

void TextBoxContentTest::changesMadeByTheDocumentAreSeen()
{
    // Qt's own handlers (a drag moving text away) edit the document directly.
    QTextDocument document;
    TextBoxContent content(&document);
    content.setText(QStringLiteral("ab\r\ncd\ref"));
    QTextCursor cursor(&document);
    cursor.setPosition(1);
    cursor.setPosition(4, QTextCursor::KeepAnchor);  // "b", the CR LF and "c"
    cursor.removeSelectedText();
    QCOMPARE(content.text(), QStringLiteral("ad\ref"));
    QCOMPARE(content.length(), 5);
    QCOMPARE(content.lineFromChar(4), 1);
    cursor.setPosition(0);
    cursor.insertText(QStringLiteral("zz"));
    QCOMPARE(content.text(), QStringLiteral("zzad\ref"));
    QCOMPARE(content.charAt(4), QChar(u'\r'));
}

QTEST_MAIN(TextBoxContentTest)
#include "textbox_content_test.moc"
