// The status that follows the caret: the row number, the code of the character at the caret,
// the overwrite caret, and the commands that depend on the selection and the clipboard.
#include "editor/fedit.h"

#include "state/state.h"
#include "platform/core/codec.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>

#include <optional>

namespace {

// The code shown for a character: a byte of the binary content, the byte an invalid UTF-8
// escape stands for, otherwise the character's Unicode code point (a surrogate pair is one).
std::optional<uint32_t> codeAt(const QString &text, int64_t pos, bool binary)
{
    if (pos < 0 || pos >= text.size()) return std::nullopt;
    const QChar c = text.at(pos);
    if (binary) {
        const int byte = platform::codec::binaryByte(c);
        if (byte >= 0) return uint32_t(byte);
    }
    if (platform::codec::isEscape(c.unicode())) return uint32_t(c.unicode() - 0xDC00);
    if (c.isHighSurrogate() && pos + 1 < text.size() && text.at(pos + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(c, text.at(pos + 1));
    return c.unicode();
}

// The character at a text box's position and the one after it, enough for a surrogate pair.
QString textAround(const platform::TextBox *box, int pos)
{
    QString s;
    for (int p = pos; p < pos + 2 && p < box->textLength(); ++p) s += box->charAt(p);
    return s;
}

// Codes of letters beyond Latin have up to six digits: the label grows around its centre.
void showCode(QLabel *label, const QString &text)
{
    label->setText(text);
    const int needed = label->fontMetrics().horizontalAdvance(text) + 4;
    if (needed <= label->width()) return;
    label->setGeometry(label->x() - (needed - label->width()) / 2, label->y(), needed,
                       label->height());
}

bool clipboardHasText(const QMimeData *clip)
{
    return clip && clip->hasText() && !clip->text().isEmpty();
}

bool clipboardHasRtf(const QMimeData *clip)
{
    if (!clip) return false;
    for (const char *format : {"text/rtf", "application/rtf"})
        if (!clip->data(QLatin1String(format)).isEmpty()) return true;
    return false;
}

}  // namespace

bool FEdit::UpdateNumRows(bool noToolbar)
{
    if (!mnuNumRows->isChecked()) return false;
    EditorState &s = State();
    const int slot = s.CurFile;
    int32_t row = 0;
    if (s.FileMode[slot] == ModeText)
        row = WinTxt[slot]->lineFromChar(-1) + 1;
    else if (s.FileMode[slot] == ModeRtf)
        row = int32_t(WinBin[slot]->GetLineFromChar(WinBin[slot]->SelStart()) + 1);

    const int32_t block = std::max<int32_t>(s.CurBlock[slot], 0);
    s.BlockRows.resize(size_t(block) + 1, 0);
    s.BlockRows[size_t(block)] = row;
    // A block after the first begins with the rest of the line the previous block ended on.
    int64_t total = s.BlockRows[0];
    for (size_t b = 1; b <= size_t(block); ++b) total += s.BlockRows[b] - 1;

    setLabelCaption(lblRows, total >= 0 ? QStringLiteral(" %1 ").arg(total)
                                        : QStringLiteral(" ? "));
    lblRows->move(Labcar->x() + Labcar->width(), lblRows->y());
    if (!noToolbar) SetPosToolbar(false);
    return true;
}

void FEdit::mnuNumRows_Click()
{
    // The menu has already inverted its own check mark.
    EditorState &s = State();
    const bool on = mnuNumRows->isChecked();
    s.ShowRowNumbers[s.CurFile] = on;
    lblRows->setVisible(on);
    if (on)
        UpdateNumRows(false);
    else
        SetPosToolbar(false);
}

void FEdit::ViewCharCode(QWidget *window)
{
    std::optional<uint32_t> code;
    if (const auto *box = qobject_cast<platform::TextBox *>(window)) {
        const int pos = box->SelStart();
        code = codeAt(textAround(box, pos), 0, false);
    } else if (const auto *rich = qobject_cast<platform::RichTextBox *>(window)) {
        code = codeAt(rich->Text(), rich->SelStart(), rich->isBinary());
    }
    if (!code) {
        lblCode->setText(QString());
        return;
    }
    if (lblCodeTag == QLatin1String("hex"))
        showCode(lblCode, QString::number(*code, 16).toUpper().rightJustified(2, QLatin1Char('0')));
    else
        showCode(lblCode, QString::number(*code));
}

void FEdit::lblCode_MouseDown()
{
    lblCodeTag = lblCodeTag == QLatin1String("hex") ? QString() : QStringLiteral("hex");
    ViewCharCode(currentWindow());
}

void FEdit::UpdateCaret()
{
    const EditorState &s = State();
    // The block caret is the look of overwrite mode, which only binary files have.
    const bool binary = s.FileMode[s.CurFile] == ModeBinary;
    WinBin[s.CurFile]->setBlockCaret(binary && !chkInsert->isChecked());
}

void FEdit::CheckLenSelText()
{
    const EditorState &s = State();
    const int slot = s.CurFile;
    int64_t length = 0;
    int64_t selected = 0;
    if (s.isRich(slot)) {
        length = WinBin[slot]->textLength();
        selected = WinBin[slot]->SelLength();
    } else {
        length = WinTxt[slot]->textLength();
        selected = WinTxt[slot]->SelLength();
    }
    setCommandEnabled(mnuAllsel, length > 0);
    if (selected > 0) setCommandEnabled(mnuAllsel, selected != length);
    EnableSelCommands(selected > 0);

    const QMimeData *clip = QGuiApplication::clipboard()->mimeData();
    bool paste = clipboardHasText(clip);
    if (s.FileMode[slot] == ModeRtf) paste = paste || clipboardHasRtf(clip) || (clip && clip->hasImage());
    EnablePaste(paste);
}
