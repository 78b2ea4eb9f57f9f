#pragma once

#include <QString>

#include <cstdint>

// Preview.ini, shared by the editor and the preview program: its sections and keys, how its
// values read, and the values the preview program lays its pages out with.
namespace previewini {
inline const QString CommandLine = QStringLiteral("CommandLine");
inline const QString File = QStringLiteral("File");
inline const QString Path = QStringLiteral("Path");
inline const QString Window = QStringLiteral("Window");
inline const QString Left = QStringLiteral("Left");
inline const QString Top = QStringLiteral("Top");
inline const QString Height = QStringLiteral("Height");
inline const QString Width = QStringLiteral("Width");
inline const QString Maximized = QStringLiteral("Maximized");
inline const QString Margins = QStringLiteral("Margins");
inline const QString LeftRight = QStringLiteral("LeftRight");
inline const QString TopBottom = QStringLiteral("TopBottom");
inline const QString Font = QStringLiteral("Font");
inline const QString Name = QStringLiteral("Name");
inline const QString Size = QStringLiteral("Size");
inline const QString Bold = QStringLiteral("Bold");
inline const QString Italic = QStringLiteral("Italic");
inline const QString Setup = QStringLiteral("Setup");
inline const QString Orientation = QStringLiteral("Orientation");
inline const QString Zoom = QStringLiteral("Zoom");
// The sheet the job prints on, in twips, upright (the orientation turns it).
inline const QString PaperWidth = QStringLiteral("PaperWidth");
inline const QString PaperHeight = QStringLiteral("PaperHeight");
// What the text file holds, so the preview reads it as the engine prints it: its characters
// ("Windows-1252" one per byte in BINARY mode, else "UTF-8"), its line rule ("Window": the
// window's text or selection, "File": a whole file) and whether the editor added the last
// line end ("yes": the last CR LF is not part of the text).
inline const QString Encoding = QStringLiteral("Encoding");
inline const QString Lines = QStringLiteral("Lines");
inline const QString LineEndAdded = QStringLiteral("LineEndAdded");
inline const QString EncodingBinary = QStringLiteral("Windows-1252");
inline const QString EncodingUtf8 = QStringLiteral("UTF-8");
inline const QString LinesWindow = QStringLiteral("Window");
inline const QString LinesFile = QStringLiteral("File");
}  // namespace previewini

// A whole number as Preview.ini's readers take it: a "," is a decimal point, the leading number
// counts (0 when there is none), rounded half to even into 16 bits ("10,5" and "10.5" give 10).
int16_t PreviewWholeNumber(const QString &text);
// The leading number with "," as a decimal point, not rounded (the preview's font size).
double PreviewNumber(const QString &text);
// A yes/no word: "si", "sì", "yes", "on", "1", "true", "vero" are true; "no", "off", "0",
// "false", "falso" false; any other text is true when its number is not 0. Case is ignored.
bool PreviewYesNo(const QString &text);
// "yes" or "no".
QString PreviewYesNoWord(bool value);

// What the preview program reads. A value that is missing or makes no sense (a size of 0, a
// zoom of 5000, margins below 0) keeps its default, so a damaged file still gives a preview.
struct PreviewIniValues {
    // The name of the document the text file holds ([CommandLine] File), "" when not given.
    QString documentName;
    QString fontName = QStringLiteral("Courier New");
    double fontSize = 10;
    bool fontBold = false;
    bool fontItalic = false;
    double marginLeftRight = 2.0;
    double marginTopBottom = 1.0;
    int orientation = 1;
    int zoom = 40;
    // The window in twips.
    int left = 345;
    int top = 360;
    int height = 5625;
    int width = 10005;
    bool maximized = false;
    // The sheet in twips, upright; 0 takes the printer's default sheet.
    int paperWidth = 0;
    int paperHeight = 0;
    // The text file (see the keys above).
    bool binaryText = false;
    bool windowText = false;
    bool lineEndAdded = false;
};

inline constexpr int PreviewZoomMin = 10;
inline constexpr int PreviewZoomMax = 100;  // the settings record keeps 1 to 100

PreviewIniValues ReadPreviewIni(const QString &fileName);
