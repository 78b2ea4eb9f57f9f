// The rich windows' focus, text change and mouse events, and their context menu with the RTF
// section and the summary of the selection's font.
#include "editor/fedit.h"

#include "state/state.h"
#include "platform/widgets/keycodes.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>

#include <memory>
#include <utility>

using namespace platform::keys;

namespace {

QString yesNo(bool on)
{
    return on ? QStringLiteral("yes") : QStringLiteral("no");
}

// The font summary of the context menu; a value the selection mixes leaves its part empty and
// its check mark as it was.
void ShowFontInfo(FEdit &f, int index)
{
    const platform::RichTextBox &window = *f.WinBin[index];
    QString name, bold, size, italic;
    if (const auto v = window.SelFontName()) name = *v;
    if (const auto v = window.SelBold()) {
        bold = yesNo(*v);
        f.mnuBold->setChecked(*v);
    }
    if (const auto v = window.SelFontSize()) size = QString::number(*v);
    if (const auto v = window.SelItalic()) {
        italic = yesNo(*v);
        f.mnuItalic->setChecked(*v);
    }
    f.mnuFontName->setTitle(QStringLiteral("[FontName= '") + name + QStringLiteral("',  Bold= ")
                            + bold + QStringLiteral(",  Italic= ") + italic
                            + QStringLiteral(",  Size= ") + size + QStringLiteral("]"));
}

// Clears the rich window's "key consumed" mark at every key-down and input-method commit, also
// those that raise no KeyDown (characters without a classic key code): the key-up of a consumed
// Ctrl key may have gone to a dialog, and the mark must not outlive its key.
class KeyStart : public QObject {
public:
    KeyStart(QObject *window, std::shared_ptr<bool> consumed)
        : QObject(window), m_consumed(std::move(consumed))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::InputMethod)
            *m_consumed = false;
        return false;
    }

private:
    std::shared_ptr<bool> m_consumed;
};

// Text that enters a BINARY window other than by typing obeys its toggles as typing does.
void checkInsertion(FEdit &f, platform::RichTextBox &window, const QString &text, bool &cancel)
{
    const EditorState &s = State();
    if (s.FileMode[s.CurFile] != ModeBinary) return;
    if (window.SelLength() == 0) {
        if (f.GetToggleReadOnly())
            cancel = true;
        else if (!f.GetToggleInsert(true))
            window.setSelLength(text.size());  // overwrite
    } else if (!f.GetToggleInsert(false)) {
        cancel = true;
    }
}

}  // namespace

void FEdit::connectRichWindows()
{
    for (int i = 0; i < 2; ++i) {
        platform::RichTextBox *w = WinBin[i];
        // A key whose key-down was consumed types nothing: no Ctrl chord reaches the text as a
        // control character, and a refused key is refused (and beeped) once.
        auto consumed = std::make_shared<bool>(false);
        new KeyStart(w, consumed);
        connect(w, &platform::RichTextBox::KeyDown, this,
                [this, i, consumed](int &code, int shift) {
                    WinBin_KeyDown(i, code, shift);
                    *consumed = code == 0;
                });
        connect(w, &platform::RichTextBox::KeyPress, this, [this, i, consumed](int &ascii) {
            if (*consumed)
                ascii = 0;
            else
                WinBin_KeyPress(i, ascii);
        });
        connect(w, &platform::RichTextBox::KeyUp, this, [this, i, consumed](int &code, int shift) {
            *consumed = false;
            WinBin_KeyUp(i, code, shift);
        });
        connect(w, &platform::RichTextBox::BeforeInsert, this,
                [this, w](const QString &text, bool &cancel) {
                    checkInsertion(*this, *w, text, cancel);
                });
        connect(w, &platform::RichTextBox::BeforeMoveOut, this, [this](bool &cancel) {
            if (State().FileMode[State().CurFile] == ModeBinary && !GetToggleCanc()) cancel = true;
        });
        connect(w, &platform::RichTextBox::Change, this, [this, i] { WinBin_Change(i); });
        connect(w, &platform::RichTextBox::GotFocus, this, [this, i] { WinBin_GotFocus(i); });
        connect(w, &platform::RichTextBox::MouseDown, this,
                [this, i](int button, int shift, double x, double y) {
                    WinBin_MouseDown(i, button, shift, x, y);
                });
        connect(w, &platform::RichTextBox::MouseUp, this,
                [this, i](int button, int shift, double x, double y) {
                    WinBin_MouseUp(i, button, shift, x, y);
                });
    }
}

void FEdit::WinBin_GotFocus(int index)
{
    const EditorState &s = State();
    const int current = s.CurFile;
    switch (s.FileMode[current]) {
    case ModeBinary:
        if (index != current) WinBin[current]->setFocus();
        if (!GetToggleInsert(true)) UpdateCaret();
        break;
    case ModeRtf:
        if (index != current) WinBin[current]->setFocus();
        break;
    default:
        if (index != current) WinTxt[current]->setFocus();
        break;
    }
}

void FEdit::WinBin_Change(int index)
{
    EditorState &s = State();
    const platform::RichTextBox &window = *WinBin[index];
    const int64_t length = window.textLength();
    setLabelCaption(Labcar, QStringLiteral(" CAR= ") + QLocale::system().toString(qint64(length)));
    lblRows->move(Labcar->x() + Labcar->width(), lblRows->y());
    SetPosToolbar(false);
    if (s.LockEvents) return;
    setFlagChanged(index, !s.FileName[index].isEmpty() || length > 0);
    ToolbarFresh = false;
}

void FEdit::WinBin_MouseDown(int index, int, int, double, double)
{
    ActivateRichWindow(index);
}

void FEdit::WinBin_MouseUp(int index, int button, int shift, double x, double y)
{
    const EditorState &s = State();
    const int mode = s.FileMode[s.CurFile];
    platform::RichTextBox *window = WinBin[index];
    if (mnuNumRows->isChecked() && mode == ModeRtf) UpdateNumRows(false);
    if (mnuCode->isChecked()) ViewCharCode(window);

    if (button == RightButton && shift == 0) {
        QAction *const rtfEntries[] = {sep1_rtf, mnuAlign->menuAction(), mnuFontName->menuAction(),
                                       mnuFontRtf, sep2_rtf};
        if (mode == ModeRtf) {
            for (QAction *a : rtfEntries) a->setVisible(true);
            if (const auto alignment = WinBin[s.CurFile]->SelAlignment()) {
                for (QAction *item : mnuAlignItem) item->setChecked(false);
                mnuAlignItem[*alignment]->setChecked(true);
            }
            ShowFontInfo(*this, index);
        }
        wEdit->exec(window->viewport()->mapToGlobal(QPointF(x, y).toPoint()));
        for (QAction *a : rtfEntries) a->setVisible(false);
    } else if (button == LeftButton && shift == 0) {
        CheckLenSelText();
    }
    if (mode == ModeBinary && !chkInsert->isChecked()) UpdateCaret();
}
