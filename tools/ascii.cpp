/*
 * Ascii is a single tool window held in g_ascii. form() creates and loads it on first use,
 * closeEvent and the destructor clear the pointer, and WA_DeleteOnClose frees the widget on close.
 * Form_Load fills the list with the 256 rows from tools::AsciiRows, measuring each character in
 * the list's font. A double click, or Enter caught by the event filter, runs InsertCode.
 * InsertCode takes the selected row index as the code, puts the character into the current slot's
 * window and copies it to the clipboard.
 */
#include "tools/ascii.h"

#include "dialogs/basinputbox.h"
#include "editor/fedit.h"
#include "state/state.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"
#include "tools/core/asciirows.h"
#include "dialogs/windowcolours.h"
#include "tools/toolwindows.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// The one live window, or null; isLoaded only tests this pointer.
Ascii *g_ascii = nullptr;

constexpr int kKeyEnter = 13;
constexpr int kKeyEscape = 27;
// A character narrower than this many twips has no glyph worth showing.
constexpr int kMinGlyphTwips = 15;

}  // namespace

Ascii &Ascii::form()
{
    if (!g_ascii) {
        g_ascii = new Ascii;
        g_ascii->Form_Load();
    }
    return *g_ascii;
}

bool Ascii::isLoaded()
{
    return g_ascii != nullptr;
}

void Ascii::unload()
{
    if (g_ascii) g_ascii->close();
}

Ascii::Ascii() : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                                      Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("Ascii"));
    setWindowTitle(QStringLiteral("ASCII Table Codes"));
    setAttribute(Qt::WA_DeleteOnClose);
    Listasci = new QListWidget(this);
    Listasci->setAccessibleName(QStringLiteral("ASCII Table Codes"));
    Listasci->setObjectName(QStringLiteral("Listasci"));
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(10);
    Listasci->setFont(font);
    Listasci->installEventFilter(this);
    connect(Listasci, &QListWidget::itemDoubleClicked, this, [this] { Listasci_DblClick(); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Listasci);
    // Wide enough for a row and its scroll bar.
    const QFontMetrics metrics(font);
    resize(metrics.horizontalAdvance(QStringLiteral(" 000   W   00 ")) + 40, 400);
}

Ascii::~Ascii()
{
    // After a close, form() may build a new window before this one is deleted; the check keeps
    // that new pointer from being cleared.
    if (g_ascii == this) g_ascii = nullptr;
}

void Ascii::Form_Load()
{
    m_loaded = true;
    RestoreForm();
    ApplyColours(this);
    const QFontMetrics metrics(Listasci->font());
    // A TwipsPerPixelX of zero or less falls back to 15. At 15 twips per pixel, an advance of 1
    // pixel gives 15 and counts as width, while an advance of 0 never does.
    const int twipsPerPixel = State().TwipsPerPixelX > 0 ? State().TwipsPerPixelX : 15;
    // Control characters have no glyph, whatever box the font would draw for them.
    Listasci->addItems(tools::AsciiRows([&](QChar c) {
        return c.isPrint() && metrics.horizontalAdvance(c) * twipsPerPixel >= kMinGlyphTwips;
    }));
}

void Ascii::RestoreForm()
{
    PlaceToolWindow(this, true);
    show();
    SetTopMost(this);
    raise();
}

void Ascii::Listasci_DblClick()
{
    InsertCode();
}

void Ascii::Listasci_KeyPress(int keyAscii)
{
    if (keyAscii == kKeyEnter)
        InsertCode();
    else if (keyAscii == kKeyEscape)
        hide();
}

void Ascii::InsertCode()
{
    if (Listasci->selectedItems().isEmpty()) {
        ShowMsgBox(tools::AsciiNoSelectionMessage(), platform::MsgKind::Information, QStringLiteral("ASCII Table"));
        return;
    }
    // The row index is the code, because AsciiRows lists codes 0 to 255 in order.
    const int code = Listasci->row(Listasci->selectedItems().first());
    const QString character(tools::AsciiCharacter(code));
    if (!HasMainForm()) return;
    FEdit &f = MainForm();
    EditorState &s = State();
    const int slot = s.CurFile;
    switch (s.FileMode[slot]) {
    case ModeText: f.WinTxt[slot]->setSelText(character); break;
    case ModeBinary:
        // In BINARY mode nothing is inserted or copied unless the insert toggle allows it.
        if (!f.GetToggleInsert(false)) return;
        f.WinBin[slot]->setSelText(character);
        // A NUL on the clipboard would end the text there for other programs.
        if (code == 0) return;
        break;
    default: f.WinBin[slot]->setSelText(character); break;
    }
    QClipboard *clipboard = QApplication::clipboard();
    // The clipboard is cleared first, and Paste is enabled only if reading it back gives text.
    clipboard->clear();
    clipboard->setText(character);
    if (!clipboard->text().isEmpty()) f.EnablePaste(true);
}

bool Ascii::eventFilter(QObject *watched, QEvent *event)
{
    // Enter and Esc are handled here and consumed, so the list does not act on them as well.
    if (watched == Listasci && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Listasci_KeyPress(kKeyEnter);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            Listasci_KeyPress(kKeyEscape);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Ascii::closeEvent(QCloseEvent *event)
{
    // The pointer is cleared here, so a later form() call builds and loads a fresh window.
    m_loaded = false;
    if (g_ascii == this) g_ascii = nullptr;
    QWidget::closeEvent(event);
}
