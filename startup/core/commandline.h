#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// The start-up helpers that work on names and words only: the command-line splitter, the
// file-name splitter, the long-name expansion, the extension rule and the boolean-word
// parsers. Folders use "/" and there are no drives: a drive is always "".

// The command line as one text, the way the program receives it: the arguments joined by
// blanks, an argument that holds a blank put in double quotes.
QString JoinCommandLine(const QStringList &arguments);

// Splits the command line into at most one switch and a name; true when a switch was found.
// A switch is a word that begins with "/" and holds no other "/" and names no existing file or
// folder, so that absolute paths stay names.
bool SplitCommandLine(const QString &command, QString &switchText, QString &name);

// The file part of `spec`; `drive` ("" here) and `folder` (absolute, no trailing "/" except for
// the root) are set as well. Relative specs are taken from the current folder.
QString SplitFileSpec(const QString &spec, QString &drive, QString &folder);

// True when `name` is an existing file or folder, and `name` then becomes its absolute form.
// Unless quiet, a missing file is reported through the system's message box.
bool LongFileName(QString &name, bool quiet);

// The lower-case extension of the name, `defaultExt` for a name without "." that names no
// existing file, "" for an existing file without one.
QString GetExtension(QString name, const QString &defaultExt);

// The file mode and pattern that an extension stands for (the current slot's mode switch).
struct ModeFromExtension {
    enum : int { Text = 0, Binary = 1, Rtf = 2 };
    int mode = Text;
    QString fileFilter;   // "*.txt", "*.*", "*.rtf" ...
};
ModeFromExtension ModeForExtension(const QString &ext);

// True for an existing file whose extension the mode table does not list (or that has none)
// and that the shared MIME database takes for text: such a file opens as TEXT and is cut into
// blocks at line ends.
bool IsUnlistedTextFile(const QString &name);

// The mode and pattern for a file name: the extension's table, TEXT for an unlisted text file.
ModeFromExtension ModeForFileName(const QString &name);

// True when the manifest lies beside the program: its file name + ".manifest".
bool CheckManifest(const QString &programFile);

// The boolean words: "on", "true", "vero", "1", "enabled", "si", "sì", "yes" / "off", "false",
// "falso", "0", "disabled", "no"; any other text is true when its leading number is not 0.
bool CBoolean(const QString &text);
// The same without "enabled" and "disabled".
bool TextToBoolean(const QString &text);
QString BooleanToYesNo(bool value);
// The first "," of `text` becomes "." (in the caller's text too); the numeric value is rounded
// to the nearest 16-bit integer, halves to even. Out of range raises error 6 (overflow).
int16_t TextToInteger(QString &text);

// The numeric value of the leading number of a text, blanks before it skipped; 0 when none.
double LeadingNumber(const QString &text);
