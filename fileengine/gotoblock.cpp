/*
 * Drives the go-to-block controls of the main window: the menu item and the label show or hide the
 * number field, and an event filter on the label and the field turns clicks and key presses into
 * the handlers below. Typed keys are mapped to ASCII codes and filtered by txtBlockNum_KeyPress.
 * Enter passes the field's value to JumpToBlock, which steps the current slot forward or back to
 * that block.
 */
#include "fileengine/gotoblock.h"

#include "editor/fedit.h"
#include "state/state.h"
#include "fileengine/blocknavigation.h"
#include "platform/core/asker.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace {

constexpr int KeyBackspace = 8;
constexpr int KeyEnter = 13;
constexpr int KeyEscape = 27;

// The value of the field: its leading digits, 0 when there are none.
int64_t fieldValue(const QString &text)
{
    int64_t value = 0;
    for (const QChar c : text) {
        // isDigit also accepts non-ASCII digits, which the check above '9' stops at; "12x" gives
        // 12.
        if (!c.isDigit() || c.unicode() > '9') break;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

void focusSlotWindow()
{
    MainForm().currentWindow()->setFocus();
}

}  // namespace

GoToControls::GoToControls(FEdit &form) : QObject(&form), m_form(form)
{
}

void GoToControls::install(FEdit &form)
{
    // A second install on the same form finds its existing filter and does nothing.
    if (form.findChild<GoToControls *>(QString(), Qt::FindDirectChildrenOnly)) return;
    auto *controls = new GoToControls(form);
    form.txtBlockNum->installEventFilter(controls);
    form.lblGoTo->installEventFilter(controls);
    // A checkable item has changed its check mark before it reports the click; the handler
    // decides from the mark as it was.
    form.connectCommand(form.mnuGoto, [&form] {
        // Restores the mark as it was before the click, so mnuGoto_Click sees the old state and
        // flips it.
        form.mnuGoto->setChecked(!form.mnuGoto->isChecked());
        mnuGoto_Click();
    });
}

void GoToControls::mnuGoto_Click()
{
    FEdit &f = MainForm();
    if (f.mnuGoto->isChecked()) {
        f.mnuGoto->setChecked(false);
        f.lblGoTo->hide();
        f.txtBlockNum->hide();
        focusSlotWindow();
    } else {
        f.mnuGoto->setChecked(true);
        f.lblGoTo->show();
        f.txtBlockNum->show();
        f.txtBlockNum->setFocus();
    }
}

void GoToControls::lblGoTo_Click()
{
    FEdit &f = MainForm();
    if (f.txtBlockNum->isVisible()) {
        f.txtBlockNum->hide();
        return;
    }
    f.txtBlockNum->clear();
    f.txtBlockNum->show();
    f.txtBlockNum->setFocus();
}

void GoToControls::txtBlockNum_KeyPress(int &keyAscii)
{
    FEdit &f = MainForm();
    // Backspace stays 8, so the filter lets the field delete as usual.
    if (keyAscii == KeyBackspace) return;
    if (keyAscii >= '0' && keyAscii <= '9') {
        // A digit typed over selected digits takes their place.
        const QLineEdit &field = *f.txtBlockNum;
        // The count leaves out the selection the digit would replace: "1234567" with "34" selected
        // leaves 5, so the digit is taken; with nothing selected, it is dropped.
        if (field.text().size() - field.selectedText().size() >= MaxDigits) keyAscii = 0;
        return;
    }
    if (keyAscii == KeyEscape) {
        keyAscii = 0;
        focusSlotWindow();
        return;
    }
    if (keyAscii == KeyEnter) {
        keyAscii = 0;
        JumpToBlock(fieldValue(f.txtBlockNum->text()));
        return;
    }
    // Any other character is dropped.
    keyAscii = 0;
}

void GoToControls::JumpToBlock(int64_t n)
{
    EditorState &s = State();
    FEdit &f = MainForm();
    // LargeStep is set for the whole jump, so a jump started meanwhile is refused, as is one
    // outside block mode.
    if (s.SavingFile || s.CreatingPreview || s.FindingFiles || s.Searching || f.LargeStep
        || s.BlockState[s.CurFile] != BlockMode::Blocks) {
        platform::beep();
        return;
    }
    f.mnuGoto->setChecked(false);
    focusSlotWindow();
    f.lblGoTo->hide();
    f.txtBlockNum->hide();
    f.LargeStep = true;
    const int slot = s.CurFile;
    // CurBlock holds the 0-based block, hence n - 1: n = 5 from block 2 reads forward to 4; n = 0
    // matches neither branch, and nothing moves.
    if (n - 1 > s.CurBlock[slot] && n >= 1) ReadNextBlock(n - 1);
    if (n - 1 < s.CurBlock[slot] && n > 0) ReadPrevBlock(n - 1);
    f.LargeStep = false;
}

bool GoToControls::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_form.lblGoTo && event->type() == QEvent::MouseButtonRelease) {
        lblGoTo_Click();
        return true;
    }
    if (watched != m_form.txtBlockNum) return false;
    if (event->type() == QEvent::FocusIn) {
        // After the field's own focus handling, which places the caret.
        QTimer::singleShot(0, m_form.txtBlockNum, &QLineEdit::selectAll);
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    int keyAscii = 0;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: keyAscii = KeyEnter; break;
    case Qt::Key_Backspace: keyAscii = KeyBackspace; break;
    case Qt::Key_Escape: keyAscii = KeyEscape; break;
    default:
        // Keys without a character (arrows, Home, End, Delete) move and delete as usual.
        if (key->text().isEmpty() || key->key() == Qt::Key_Delete) return false;
        keyAscii = key->text().at(0).unicode();
        break;
    }
    txtBlockNum_KeyPress(keyAscii);
    // A dropped or handled key (0) is consumed; Backspace and accepted digits go on to the field.
    return keyAscii == 0;
}
