// Feeds arbitrary bytes to the RTF reader, then writes what it read and reads that again.
// Any crash, sanitizer report or hang is a fault; RuntimeError for non-RTF data is expected.

#include "platform/core/runtimeerror.h"
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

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

        QTextCursor cursor(&again);
        cursor.setPosition(again.characterCount() / 2, QTextCursor::KeepAnchor);
        platform::rtf::insert(rtf, cursor);
        cursor.setPosition(0, QTextCursor::KeepAnchor);
        (void)platform::rtf::write(cursor);
    } catch (const platform::RuntimeError &) {
    }
    return 0;
}
