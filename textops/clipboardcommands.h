#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class FEdit;
class QWidget;

// Select All, Copy, Cut and Paste on the current slot's window (the text window in TEXT mode,
// the rich one otherwise) through the system clipboard: plain text, rich text ("text/rtf" and
// "application/rtf") and pictures. Cut and Paste open an undo record first; a Cut or Paste that
// the BINARY toggles refuse, or that changes nothing, leaves the undo store as it was.

void SelectAllText();
void CopySelection();
void CutSelection();
void PasteClipboard();

// The most characters the text window of TEXT mode takes.
inline constexpr qsizetype TextWindowCapacity = 65535;

// The clipboard as Paste reads it.
struct ClipboardContent {
    QString text;
    QByteArray rtf;
    QImage image;
    bool empty() const { return text.isEmpty() && rtf.isEmpty() && image.isNull(); }
};
ClipboardContent ReadClipboard();

// RTF mode, a picture on the clipboard: the word processor stand-in writes it as rich text into
// "~koertf.dat" in the temporary folder, which replaces the selection and is deleted. False when
// nothing could be inserted.
bool PastePicture(const QImage &image);
// The rich text the stand-in saves for a picture: one \pict\pngblip group.
QByteArray PictureRtf(const QImage &image);

// Wires the four Edit menu items.
void ConnectClipboardCommands(FEdit &form);
