#pragma once

#include <QString>
#include <QStringList>

// The texts of the Help menu and the About box.
namespace tools {

// The built-in summary of key combinations and command-line switches, every line ended by CR LF.
QString QuickHelpText();

// The about text: a caller text that does not begin with CR first, followed by two line breaks
// (an empty or CR-led text by one), then the title and version line ("Korvan6  -  version 6.0",
// the revision only when above 0), then the contact lines; lines are separated by CR alone.
QString BuildAboutText(const QString &text, const QString &title, int major, int minor, int revision,
                       const QStringList &contactLines);

// The maker's contact lines as the About box shows them; `years` goes into the rights line.
QStringList ContactLines(const QString &years);
// The sentences that introduce the two addresses.
QString MakerMailSentence();
QString MakerWebSentence();
// The two addresses of the clickable lines.
QString MakerMailAddress();
QString MakerWebAddress();

// The text for a shell-open result code: 2, 3, 5, 27, 31 have their own, any other code below
// 33 is a generic access error, 33 and above (success) give no text.
QString ShellResultText(int code);

}  // namespace tools
