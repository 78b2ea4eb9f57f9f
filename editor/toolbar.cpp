/*
 * Builds the main window's twelve toolbar buttons through a factory inside the form's picUcTool
 * container and routes their clicks and mouse movements back to the form. The constructor gives
 * each button a tool tip and a drawn face, then sizes and places it by converting design twips to
 * pixels with the state's twips per pixel. A click passes through ucTool_Click, which ignores
 * disabled buttons, runs the command through runCommand and then gives focus back to the current
 * file's window. Most commands trigger the matching menu action, so the toolbar and the menu share
 * one path. InstallToolbar hands the toolbar to FEdit::setToolbar, which owns it and keeps the
 * ucTool widget list in step with it.
 */
#include "editor/toolbar.h"

#include "editor/fedit.h"
#include "editor/notbuilt.h"
#include "state/state.h"
#include "platform/core/asker.h"

#include <QAction>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace {

// Design places in twips: the frame sits 45 twips into the container and 60 above it; the
// buttons stand in the frame at 60 + 360 × index, 150 down, 345 square.
constexpr int FrameLeft = 45;
// Negative because the frame sits above the container's origin; a button's top is therefore -60 +
// 150 = 90 twips, which is 6 px at 15 twips per pixel.
constexpr int FrameTop = -60;
constexpr int ButtonLeft = 60;
constexpr int ButtonPitch = 360;
constexpr int ButtonTop = 150;
constexpr int ButtonSide = 345;

// What the Print and Preview buttons print: the block shown, or the whole file.
constexpr int16_t PrintRangeBlock = 1;
constexpr int16_t PrintRangeWholeFile = 3;

// Indexed by Toolbar::Button, so the order must follow the enum.
const char *const kToolTips[Toolbar::Count] = {
    " New file ", " Open file...", " Save file ", " Toggle file 1/2 ", " Print... ", " Preview ",
    " Cut ", " Copy ", " Paste ", " Find...", " Options...", " Calculator ",
};

// The buttons' faces: a short sign on a light square, so that each button reads at a glance.
const char *const kFaces[Toolbar::Count] = {
    "N", "O", "S", "1", "P", "Pv", "X", "C", "V", "F", "Op", "=",
};

// The font is 70% of the side for one-character signs and 50% for longer ones, never below 6 px. A
// 17 px face draws "N" at 11 px and "Pv" at 8 px.
QPixmap face(const QString &sign, int side, const QColor &ink)
{
    QPixmap picture(side, side);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, 1));
    painter.setBrush(QColor(250, 250, 245));
    // The half-pixel inset keeps the 1 px outline on pixel centres and fully inside the picture.
    painter.drawRoundedRect(QRectF(0.5, 0.5, side - 1.0, side - 1.0), 2.0, 2.0);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(std::max(6, side * (sign.size() > 1 ? 5 : 7) / 10));
    painter.setFont(font);
    painter.drawText(QRect(0, 0, side, side), Qt::AlignCenter, sign);
    return picture;
}

// The toggle button's two faces, one per current file.
QPixmap toggleFacePicture(int slot, int side)
{
    return face(QString::number(slot + 1), side, slot == 0 ? QColor(0, 70, 160) : QColor(160, 40, 0));
}

int toPixels(int twips, int32_t twipsPerPixel)
{
    // Rounds to the nearest pixel, so 465 twips at 15 twips per pixel gives 31 px.
    return qRound(double(twips) / double(twipsPerPixel));
}

}  // namespace

Toolbar::Toolbar(FEdit &form, std::unique_ptr<ToolButtonFactory> factory)
    : m_form(form), m_factory(std::move(factory))
{
    const EditorState &s = State();
    const int side = toPixels(ButtonSide, s.TwipsPerPixelX);
    // The face is 6 px smaller than the button and at least 8 px. A 23 px button (345 twips at 15)
    // gets a 17 px face.
    const int picture = std::max(8, side - 6);
    for (int i = 0; i < Count; ++i) {
        std::unique_ptr<ToolButton> b = m_factory->create(form.picUcTool);
        // A factory may return nullptr. That slot stays empty, button() reports nullptr and
        // isEnabled() reports false for it.
        if (!b) continue;
        QWidget *w = b->widget();
        w->setObjectName(QStringLiteral("ucTool%1").arg(i));
        b->setToolTip(QLatin1String(kToolTips[i]));
        b->setPicture(i == ToggleFile ? toggleFacePicture(0, picture)
                                      : face(QLatin1String(kFaces[i]), picture, QColor(40, 40, 40)));
        b->setSize(side, toPixels(ButtonSide, s.TwipsPerPixelY));
        // The x position is 105 + 360 × i twips. At 15 twips per pixel, button 0 lands at 7 px and
        // button 1 at 31 px.
        w->move(toPixels(FrameLeft + ButtonLeft + ButtonPitch * i, s.TwipsPerPixelX),
                toPixels(FrameTop + ButtonTop, s.TwipsPerPixelY));
        w->show();
        // The handlers capture this. They live inside the buttons, which the toolbar owns.
        b->onClick([this, i] { ucTool_Click(i); });
        b->onMouseMove([this, i] { ucTool_MouseMove(i); });
        m_buttons[i] = std::move(b);
    }
    // Nothing is selected in an empty window.
    setEnabled(Cut, false);
    setEnabled(Copy, false);
}

Toolbar::~Toolbar() = default;

ToolButton *Toolbar::button(int index) const
{
    return index >= 0 && index < Count ? m_buttons[index].get() : nullptr;
}

QString Toolbar::toolTip(int index)
{
    return index >= 0 && index < Count ? QLatin1String(kToolTips[index]) : QString();
}

QString Toolbar::kind() const
{
    return m_factory->kind();
}

void Toolbar::setEnabled(int index, bool on)
{
    if (ToolButton *b = button(index)) b->setEnabled(on);
}

bool Toolbar::isEnabled(int index) const
{
    const ToolButton *b = button(index);
    // A missing button counts as disabled, so a click on its index does nothing.
    return b && b->isEnabled();
}

void Toolbar::showToggleFace(int slot)
{
    // The slot is remembered even when the toggle button is missing, so toggleFace() still reports
    // it.
    m_toggleFace = slot;
    ToolButton *b = button(ToggleFile);
    if (!b) return;
    // The face is sized from the button's current width with the same 6 px margin the constructor
    // uses.
    const int side = std::max(8, b->widget()->width() - 6);
    b->setPicture(toggleFacePicture(slot, side));
}

void Toolbar::ucTool_MouseMove(int)
{
    // Only the first movement after ToolbarFresh is cleared does any work. Later movements return
    // at once until something resets the flag.
    if (m_form.ToolbarFresh) return;
    m_form.ToolbarFresh = true;
    m_form.CheckLenSelText();
    m_form.CheckLenText();
}

void Toolbar::ucTool_Click(int index)
{
    if (!isEnabled(index)) return;
    runCommand(index);
    if (index == Print || index == Preview || index == Calculator) return;
    const EditorState &s = State();
    // Save and Find skip the focus step once the program or the form is closing, so focus is not
    // moved onto a window that is going away.
    if ((index == SaveFile || index == Find) && (s.Terminating || m_form.ClosingForm)) return;
    if (QWidget *window = m_form.currentWindow(); window && window->isVisible()) window->setFocus();
}

void Toolbar::runCommand(int index)
{
    EditorState &s = State();
    FEdit &f = m_form;
    // The menus' commands, run as their menu items run them.
    const auto menu = [&f](QAction *item, const char *name) {
        // A menu item with no connected command reports itself through NotBuilt. A connected but
        // disabled item beeps instead of running.
        if (!f.isCommandConnected(item)) {
            NotBuilt(QLatin1String(name));
            return;
        }
        if (item->isEnabled())
            item->trigger();
        else
            platform::beep();
    };
    switch (index) {
    case NewFile: menu(f.mnuNew, "New"); break;
    case OpenFile: {
        if (s.SavingFile || s.Searching || s.FindingFiles || s.CreatingPreview || s.LockEvents || f.LargeStep) {
            platform::beep();
            return;
        }
        // Any nonzero CurFile is treated as slot 1.
        const int slot = s.CurFile != 0 ? 1 : 0;
        // The open clears the margins of the file it opens; what counts is whether they were set.
        const bool margins = s.LeftMargin[slot] > 0 && s.RightMargin[slot] > 0;
        platform::MsgAnswer answer = platform::MsgAnswer::None;
        f.Commands.OpenCommand(slot, slot == 1 ? QStringLiteral("Open 2° File") : QStringLiteral("Open"), answer);
        // When the user did not answer No, the open succeeded and the file had margins, the form
        // is restored. The margins are then cleared for whichever file is current after the open.
        if (answer != platform::MsgAnswer::No && s.OpenResult != 0 && margins) {
            f.RestoreForm();
            s.LeftMargin[s.CurFile] = 0;
            s.RightMargin[s.CurFile] = 0;
        }
        break;
    }
    case SaveFile: f.Commands.SaveCommand(); break;
    case ToggleFile: f.MenuToggleWind(); break;
    case Print:
    case Preview:
        // Printing and preview cover only the shown block while the current file is read in
        // blocks, and the whole file otherwise.
        s.PrintRange = s.BlockState[s.CurFile] == BlockMode::Blocks ? PrintRangeBlock : PrintRangeWholeFile;
        if (index == Print)
            menu(f.mnuPrint, "Print");
        else
            menu(f.mnuPreview, "Preview");
        break;
    case Cut:
        menu(f.mnuCut, "Cut");
        // After Cut or Copy, CheckLenSelText runs to bring the enabled states up to date.
        f.CheckLenSelText();
        break;
    case Copy:
        menu(f.mnuGet, "Copy");
        f.CheckLenSelText();
        break;
    case Paste: menu(f.mnuPaste, "Paste"); break;
    case Find: menu(f.mnuFind, "Find"); break;
    case Options: menu(f.mnuDisplay, "Options"); break;
    case Calculator: menu(f.mnuCalc, "Calculator"); break;
    default: break;
    }
}

void InstallToolbar(FEdit &form, std::unique_ptr<ToolButtonFactory> factory)
{
    // A null factory is replaced by the program's default factory, which tries the flat buttons
    // first.
    if (!factory) factory = DefaultToolButtonFactory();
    form.setToolbar(std::make_unique<Toolbar>(form, std::move(factory)));
}

void FEdit::setToolbar(std::unique_ptr<Toolbar> toolbar)
{
    // The old buttons belong to the container; they go before the toolbar that drove them.
    if (m_toolbar) {
        for (int i = 0; i < Toolbar::Count; ++i)
            if (ToolButton *b = m_toolbar->button(i)) delete b->widget();
    }
    // Replacing the pointer destroys the old toolbar only after its widgets are gone, so its
    // buttons' guarded pointers are already null by then.
    m_toolbar = std::move(toolbar);
    for (int i = 0; i < Toolbar::Count; ++i) {
        ToolButton *b = m_toolbar ? m_toolbar->button(i) : nullptr;
        // An entry is null when there is no toolbar or when that button could not be made.
        ucTool[i] = b ? b->widget() : nullptr;
    }
}
