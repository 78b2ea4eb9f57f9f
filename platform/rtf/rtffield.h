#pragma once

#include <QString>
#include <QStringView>

namespace platform::rtf {

// The target of a HYPERLINK field instruction: its URL, or "#name" for a link to a bookmark
// (\l "name"); empty for any other field and for an instruction without a target.
QString hyperlinkTarget(QStringView instruction);

// The instruction a field with the target is written with: HYPERLINK "url", or HYPERLINK \l
// "name" for "#name". Quotes and backslashes in the target are escaped the field's way.
QString hyperlinkInstruction(const QString &target);

}  // namespace platform::rtf
