// Feeds arbitrary bytes to the RTF reader, writes what it read and reads that again: the second
// reading must give the same text and formatting. Any crash, sanitizer report, mismatch or hang
// is a fault; RuntimeError for data that is not RTF is expected.

#include "platform/core/runtimeerror.h"
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"

#include <QGuiApplication>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// One line per block and per change of what the writer promises to keep.
QStringList describe(const QTextDocument &doc)
{
    QStringList out;
    QString last;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        Qt::Alignment a = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        out << QStringLiteral("block %1").arg(int(a ? a : Qt::AlignLeft));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            const QStringList families = f.fontFamilies().toStringList();
            const QString d = f.isImageFormat()
                                  ? QStringLiteral("image")
                                  : QStringLiteral("%1 %2 %3%4%5%6 %7")
                                        .arg(families.isEmpty() ? doc.defaultFont().family() : families.first())
                                        .arg(f.fontPointSize())
                                        .arg(f.fontWeight() > QFont::Medium)
                                        .arg(f.fontItalic())
                                        .arg(f.fontUnderline())
                                        .arg(f.fontStrikeOut())
                                        .arg(f.foreground().style() == Qt::NoBrush ? QString()
                                                                                   : f.foreground().color().name());
            if (d != last)
                out << QStringLiteral("%1: %2").arg(it.fragment().position()).arg(d);
            last = d;
        }
    }
    return out;
}

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "write and read again changed the %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray rtf(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        QTextDocument doc;
        platform::rtf::read(rtf, &doc);
        QTextDocument again;
        platform::rtf::read(platform::rtf::write(&doc), &again);
        if (again.toRawText() != doc.toRawText()) {
            // Both texts, escaped, so that the finding can be read without a debugger.
            std::fprintf(stderr, "read:  %s\nagain: %s\n", doc.toRawText().toUtf8().toPercentEncoding(" ").constData(),
                         again.toRawText().toUtf8().toPercentEncoding(" ").constData());
            check(false, "text");
        }
        if (describe(again) != describe(doc)) {
            std::fprintf(stderr, "read:  %s\nagain: %s\n", qPrintable(describe(doc).join(u'|')),
                         qPrintable(describe(again).join(u'|')));
            check(false, "formatting");
        }

        QTextCursor cursor(&again);
        cursor.setPosition(again.characterCount() / 2, QTextCursor::KeepAnchor);
        platform::rtf::insert(rtf, cursor);
        cursor.setPosition(0, QTextCursor::KeepAnchor);
        (void)platform::rtf::write(cursor);
    } catch (const platform::RuntimeError &) {
    }
    return 0;
}
