/*
 * Implements Select All, Copy, Cut and Paste for the current slot's window, with the path chosen
 * by the slot's mode: TEXT uses the plain text window, while RTF and BINARY use the rich one.
 * Paste reads the clipboard once into a ClipboardContent and hands it to the path for the mode.
 * Each path opens a whole undo record before changing text, and UndoEntry puts the undo index back
 * when a step throws. A picture reaches an RTF window by being wrapped in RTF, written to a
 * temporary file and loaded through the hidden txtRTF box.
 */
#include "textops/clipboardcommands.h"

#include "dialogs/basinputbox.h"
#include "state/doevents.h"
#include "editor/editwindow.h"
#include "editor/fedit.h"
#include "state/state.h"
#include "state/wordapplication.h"
#include "fileengine/newexit.h"
#include "platform/core/asker.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"
#include "textops/undocommands.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// Copy writes rich text under both names and paste reads either name, so either form is accepted.
const QString kRtfMime = QStringLiteral("text/rtf");
const QString kRtfMimeAlt = QStringLiteral("application/rtf");
const QString kCrLf2 = QStringLiteral("\r\n\r\n");

QWidget *currentWindow()
{
    return MainForm().currentWindow();
}

int currentMode()
{
    const EditorState &s = State();
    return s.FileMode[s.CurFile];
}

// The window's own copy: plain text from the text window and BINARY, rich text and plain text
// from an RTF window.
void copyFromWindow(QWidget *window)
{
    if (auto *text = qobject_cast<platform::TextBox *>(window))
        text->copy();
    else if (auto *rich = qobject_cast<platform::RichTextBox *>(window))
        rich->copy();
    DoEvents();
}

// Puts back the undo index of entry when a step throws or refuses, so nothing half-recorded
// stays in the store.
class UndoEntry {
public:
    // Captures the undo index at construction; a const instance made before a try lets its catch
    // put that index back.
    UndoEntry() : m_entry(State().UndoIndex) {}
    void restore() const { State().UndoIndex = m_entry; }

private:
    int16_t m_entry;
};

// Drops one line end at the very end: CR LF, else a CR, else an LF.
QString withoutFinalLineEnd(QString text)
{
    // Only one line end is removed: "a\r\n\r\n" becomes "a\r\n".
    if (text.endsWith(QStringLiteral("\r\n")))
        text.chop(2);
    else if (text.endsWith(u'\r') || text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

void pasteText(const ClipboardContent &clip)
{
    EditorState &s = State();
    FEdit &f = MainForm();
    platform::TextBox *window = f.WinTxt[s.CurFile];
    const UndoEntry entry;
    // Nothing goes in partially: a text the window cannot hold is refused whole.
    if (window->textLength() - window->SelLength() + clip.text.size() > TextWindowCapacity) {
        ShowMsgBox(QStringLiteral("The Window in Text Mode can take") + kCrLf2
                       + QStringLiteral("just up to 64K characters only."),
                   MsgKind::Information, QStringLiteral("Paste"));
        return;
    }
    if (clip.text.isEmpty()) {
        platform::beep();  // a picture or rich text alone has nothing for a text window
        return;
    }
    try {
        OpenWholeRecord(window);
        window->setSelText(clip.text);
    } catch (...) {
        // Restores the index and rethrows, so that PasteClipboard can report a RuntimeError; its
        // own restore then sets the same index again.
        entry.restore();
        throw;
    }
    f.UpdateNumRows(false);
}

void pasteRich(const ClipboardContent &clip)
{
    EditorState &s = State();
    FEdit &f = MainForm();
    platform::RichTextBox *window = f.WinBin[s.CurFile];
    OpenWholeRecord(window);
    // The order of preference is rich text, then plain text, then the image through PastePicture
    // unless WordUnavailable is set, and otherwise a beep.
    if (!clip.rtf.isEmpty()) {
        window->setSelRTF(clip.rtf);
    } else if (!clip.text.isEmpty()) {
        window->setSelText(clip.text);
    } else if (!s.WordUnavailable) {
        // The picture path leaves the Undo item as it was.
        PastePicture(clip.image);
    } else {
        platform::beep();
    }
    f.UpdateNumRows(false);
}

void pasteBinary(const ClipboardContent &clip)
{
    EditorState &s = State();
    FEdit &f = MainForm();
    platform::RichTextBox *window = f.WinBin[s.CurFile];
    // Only characters go into BINARY text: rich text is read for its plain text.
    QString text = clip.text;
    // Plain text is used when present; otherwise rich text is converted through the hidden txtRTF
    // box, which is emptied afterwards.
    if (text.isEmpty() && !clip.rtf.isEmpty()) {
        f.txtRTF->setTextRTF(clip.rtf);
        text = f.txtRTF->Text();
        f.txtRTF->setText(QString());
    }
    // The undo record is opened even when nothing will be inserted.
    OpenWholeRecord(window);
    // Nothing but a picture, or rich text without characters: the selection stays.
    if (text.isEmpty()) return;
    // One final line end is dropped before insertion.
    window->setSelText(withoutFinalLineEnd(text));
}

}  // namespace

// Builds a minimal RTF document that holds the image as a PNG picture. picw and pich are in
// pixels, and the goal sizes are in twips at 15 per pixel, so a 100x40 image asks for 1500x600
// twips. The PNG bytes follow as hex, 128 digits per line.
QByteArray PictureRtf(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const int twips = 15;
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard{\\pict\\pngblip\\picw"
        + QByteArray::number(image.width()) + "\\pich" + QByteArray::number(image.height()) + "\\picwgoal"
        + QByteArray::number(image.width() * twips) + "\\pichgoal" + QByteArray::number(image.height() * twips)
        + "\n";
    const QByteArray hex = png.toHex();
    for (qsizetype at = 0; at < hex.size(); at += 128) rtf += hex.mid(at, 128) + "\n";
    rtf += "}\\par}";
    return rtf;
}

ClipboardContent ReadClipboard()
{
    ClipboardContent clip;
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // Without MIME data, every field of the content stays empty.
    if (!data) return clip;
    if (data->hasText()) clip.text = data->text();
    // text/rtf is preferred; application/rtf is read only when text/rtf is missing.
    if (data->hasFormat(kRtfMime))
        clip.rtf = data->data(kRtfMime);
    else if (data->hasFormat(kRtfMimeAlt))
        clip.rtf = data->data(kRtfMimeAlt);
    if (data->hasImage()) clip.image = qvariant_cast<QImage>(data->imageData());
    return clip;
}

void SelectAllText()
{
    FEdit &f = MainForm();
    EditWindow w(currentWindow());
    w.select(0, w.textLength());
    // After everything is selected, the Select All item is disabled.
    f.setCommandEnabled(f.mnuAllsel, false);
}

void CopySelection()
{
    QWidget *window = currentWindow();
    const EditWindow w(window);
    const QString selection = w.selText();
    // In TEXT and BINARY, an empty selection beeps; otherwise the window's own copy runs.
    if (currentMode() != ModeRtf) {
        if (selection.isEmpty())
            platform::beep();
        else
            copyFromWindow(window);
        return;
    }
    auto *rich = qobject_cast<platform::RichTextBox *>(window);
    const QByteArray rtf = rich ? rich->SelRTF() : QByteArray();
    // In RTF, a selection with visible characters uses the window's own copy, and an empty
    // selection without RTF beeps. A selection of blanks only or a picture alone puts just its RTF
    // on the clipboard, under both names; the clipboard takes ownership of the QMimeData.
    if (!selection.trimmed().isEmpty()) {
        copyFromWindow(window);
    } else if (selection.isEmpty() && rtf.isEmpty()) {
        platform::beep();
    } else {
        // Only blanks or an embedded picture: the rich text alone.
        auto *data = new QMimeData;
        data->setData(kRtfMime, rtf);
        data->setData(kRtfMimeAlt, rtf);
        QGuiApplication::clipboard()->setMimeData(data);
    }
}

void CutSelection()
{
    FEdit &f = MainForm();
    QWidget *window = currentWindow();
    EditWindow w(window);
    if (w.refusedWhileHeld()) return;
    if (w.selLength() == 0) {
        platform::beep();
        return;
    }
    // In BINARY, the cut goes ahead only when GetToggleCanc returns true.
    if (currentMode() == ModeBinary && !f.GetToggleCanc()) return;
    const UndoEntry entry;
    // The cut is recorded, copied and then removed. If any step throws, the undo index is put back
    // and the exception stops here.
    try {
        OpenWholeRecord(window);
        copyFromWindow(window);
        w.setSelText(QString());
    } catch (...) {
        entry.restore();
    }
}

void PasteClipboard()
{
    FEdit &f = MainForm();
    if (EditWindow(currentWindow()).refusedWhileHeld()) return;
    const ClipboardContent clip = ReadClipboard();
    // A clipboard with nothing usable beeps before the mode is considered.
    if (clip.empty()) {
        platform::beep();
        return;
    }
    const int mode = currentMode();
    // In BINARY, the paste goes ahead only when GetToggleInsert(false) returns true.
    if (mode == ModeBinary && !f.GetToggleInsert(false)) return;
    const UndoEntry entry;
    try {
        if (mode == ModeText)
            pasteText(clip);
        else if (mode == ModeRtf)
            pasteRich(clip);
        else
            pasteBinary(clip);
    } catch (const platform::RuntimeError &e) {
        // A RuntimeError puts the undo index back and shows its description. CheckLenText runs
        // after a success or a reported error.
        entry.restore();
        ShowMsgBox(e.description(), MsgKind::Error, QStringLiteral("Paste"));
    }
    f.CheckLenText();
}

bool PastePicture(const QImage &image)
{
    EditorState &s = State();
    FEdit &f = MainForm();
    // A null image, a missing temporary folder or a failed write returns false before anything is
    // inserted.
    if (image.isNull()) return false;
    // The Word application object is created on first use and then kept in the state.
    if (!s.WordApp) s.WordApp = std::make_unique<WordApplication>();
    const QString folder = GetTempFolder();
    if (folder.isEmpty()) return false;
    const QString file = folder + QStringLiteral("~koertf.dat");
    // The stand-in's document: the picture pasted and saved as RTF (format 6).
    QFile saved(file);
    if (!saved.open(QIODevice::WriteOnly | QIODevice::Truncate) || saved.write(PictureRtf(image)) < 0) return false;
    saved.close();
    bool inserted = false;
    // A RuntimeError from loading or inserting leaves inserted false; the temporary file is
    // removed either way.
    try {
        f.txtRTF->setText(QString());
        f.txtRTF->LoadFile(file, platform::RichTextBox::rtfRTF);
        f.WinBin[s.CurFile]->setSelRTF(f.txtRTF->TextRTF());
        inserted = true;
    } catch (const platform::RuntimeError &) {
    }
    QFile::remove(file);
    return inserted;
}

void ConnectClipboardCommands(FEdit &form)
{
    form.connectCommand(form.mnuAllsel, [] { SelectAllText(); });
    form.connectCommand(form.mnuGet, [] { CopySelection(); });
    form.connectCommand(form.mnuCut, [] { CutSelection(); });
    form.connectCommand(form.mnuPaste, [] { PasteClipboard(); });
    // The same functions are also stored in Commands, so other code can call them without going
    // through the menu.
    form.Commands.SelectAllText = SelectAllText;
    form.Commands.CopySelection = CopySelection;
    form.Commands.CutSelection = CutSelection;
    form.Commands.PasteClipboard = PasteClipboard;
}
