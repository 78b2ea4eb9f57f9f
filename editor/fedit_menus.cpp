// The menu tree of the main window and the command switch.
#include "editor/fedit.h"

#include "state/state.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// Property names kept on each command: kWired marks that a handler has been connected, and kWanted
// holds what the enabling rules ask for; a command is enabled only when both are set.
const char *const kWired = "korvanWired";
const char *const kWanted = "korvanWanted";

}  // namespace

// New items count as wanted but start disabled, so none can be clicked until connectCommand gives
// it a handler.
QAction *FEdit::addItem(QMenu *menu, const QString &caption, bool checkable)
{
    QAction *item = menu->addAction(caption);
    item->setCheckable(checkable);
    item->setProperty(kWanted, true);
    item->setEnabled(false);
    return item;
}

void FEdit::connectCommand(QAction *item, std::function<void()> handler)
{
    // One handler per command: connecting again replaces it, so a command never runs twice.
    disconnect(item, &QAction::triggered, this, nullptr);
    connect(item, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    item->setProperty(kWired, true);
    // Applies any wish recorded earlier by setCommandEnabled, so an item disabled before it was
    // connected stays disabled.
    item->setEnabled(item->property(kWanted).toBool());
}

bool FEdit::isCommandConnected(const QAction *item) const
{
    return item->property(kWired).toBool();
}

// The wish is recorded even for an item that is not connected yet, and the item is enabled only if
// it has a handler.
void FEdit::setCommandEnabled(QAction *item, bool on)
{
    item->setProperty(kWanted, on);
    item->setEnabled(on && item->property(kWired).toBool());
}

void FEdit::createMenus()
{
    // The three groups fill the menu bar from left to right in this order.
    createFileEditMenus();
    createViewWindowMenus();
    createToolsHelpMenus();
}

void FEdit::createFileEditMenus()
{
    wFile = menuBar()->addMenu(QStringLiteral("&File "));
    mnuNew = addItem(wFile, QStringLiteral("&New"));
    mnuOpen = addItem(wFile, QStringLiteral("&Open..."));
    mnuOpen2 = addItem(wFile, QStringLiteral("Open &2° File..."));
    wFile->addSeparator();
    mnuSave = addItem(wFile, QStringLiteral("&Save"));
    mnuSavas = addItem(wFile, QStringLiteral("Sa&ve as..."));
    wFile->addSeparator();
    mnuPrint = addItem(wFile, QStringLiteral("&Print..."));
    mnuPreview = addItem(wFile, QStringLiteral("Pre&view"));
    wFile->addSeparator();
    mnuExit = addItem(wFile, QStringLiteral("E&xit"));
    // Each top menu runs its click handler just before it opens.
    connect(wFile, &QMenu::aboutToShow, this, &FEdit::wFile_Click);

    wEdit = menuBar()->addMenu(QStringLiteral("&Edit "));
    mnuUndo = addItem(wEdit, QStringLiteral("&Undo"));
    wEdit->addSeparator();
    mnuCut = addItem(wEdit, QStringLiteral("Cu&t"));
    mnuGet = addItem(wEdit, QStringLiteral("&Copy"));
    mnuPaste = addItem(wEdit, QStringLiteral("&Paste"));
    mnuAllsel = addItem(wEdit, QStringLiteral("&Select All"));
    wEdit->addSeparator();
    mnuFind = addItem(wEdit, QStringLiteral("&Find..."));
    mnuRefind = addItem(wEdit, QStringLiteral("Find Next"));
    mnuReplace = addItem(wEdit, QStringLiteral("&Replace..."));
    mnuReplaceFile = addItem(wEdit, QStringLiteral("Replace in &File..."));
    wEdit->addSeparator();
    mnuCase = wEdit->addMenu(QStringLiteral("Change Case"));
    mnuInvCase = addItem(mnuCase, QStringLiteral("Invert Case"));
    mnuUpCase = addItem(mnuCase, QStringLiteral("Upper Case"));
    mnuLowCase = addItem(mnuCase, QStringLiteral("Lower Case"));
    mnuSenCase = addItem(mnuCase, QStringLiteral("Sentence Case"));
    mnuCapCase = addItem(mnuCase, QStringLiteral("Capitalize"));
    wEdit->addSeparator();
    mnuLFUnixLike = addItem(wEdit, QStringLiteral("CR+LF -> LF"));
    mnuLFDosLike = addItem(wEdit, QStringLiteral("LF -> CR+LF"));
    mnuLFDelete = addItem(wEdit, QStringLiteral("Delete all Line Feed"));
    mnuLFInsert = addItem(wEdit, QStringLiteral("Split long Lines"));
    mnuLFPrefix = addItem(wEdit, QStringLiteral("Prefix all Lines..."));
    mnuLPostfix = addItem(wEdit, QStringLiteral("Postfix all Lines..."));
    mnuNumPrefix = addItem(wEdit, QStringLiteral("Prefix Line Number"));

    // The RTF section stays hidden until the rich window's context menu shows it.
    sep1_rtf = wEdit->addSeparator();
    mnuAlign = wEdit->addMenu(QStringLiteral("Alignment"));
    mnuAlignItem[0] = addItem(mnuAlign, QStringLiteral("To Left"), true);
    mnuAlignItem[1] = addItem(mnuAlign, QStringLiteral("To Right"), true);
    mnuAlignItem[2] = addItem(mnuAlign, QStringLiteral("Centered"), true);
    mnuFontName = wEdit->addMenu(QStringLiteral("xxx"));
    mnuBold = addItem(mnuFontName, QStringLiteral("&Bold"), true);
    mnuItalic = addItem(mnuFontName, QStringLiteral("&Italic"), true);
    mnuFontRtf = addItem(wEdit, QStringLiteral("Character..."));
    sep2_rtf = wEdit->addSeparator();
    // Hiding a submenu's menuAction hides the submenu's whole entry in the Edit menu.
    for (QAction *a : {sep1_rtf, mnuAlign->menuAction(), mnuFontName->menuAction(), mnuFontRtf,
                       sep2_rtf})
        a->setVisible(false);
    connect(wEdit, &QMenu::aboutToShow, this, &FEdit::wEdit_Click);
}

void FEdit::createViewWindowMenus()
{
    wView = menuBar()->addMenu(QStringLiteral("&View "));
    mnuMode[0] = addItem(wView, QStringLiteral("&Text"), true);
    mnuMode[1] = addItem(wView, QStringLiteral("&Binary (ASCII)"), true);
    mnuMode[2] = addItem(wView, QStringLiteral("&Rich Text Format"), true);
    // Each mode item passes its index, so mnuMode_Click receives 0, 1 or 2 in menu order.
    for (int i = 0; i < 3; ++i)
        connectCommand(mnuMode[i], [this, i] { mnuMode_Click(i); });
    wView->addSeparator();
    mnuBlockNext = addItem(wView, QStringLiteral("Next &Block"));
    mnuBlockPrev = addItem(wView, QStringLiteral("&Previous Block"));
    mnuGoto = addItem(wView, QStringLiteral("&Go To..."), true);
    // Clears the wanted flag, so these three stay disabled even after a handler is connected to
    // them.
    for (QAction *a : {mnuBlockNext, mnuBlockPrev, mnuGoto}) setCommandEnabled(a, false);
    wView->addSeparator();
    mnuNumRows = addItem(wView, QStringLiteral("Row &Number"), true);
    mnuCode = addItem(wView, QStringLiteral("Character &Code"), true);
    connectCommand(mnuCode, [this] { mnuCode_Click(); });
    wView->addSeparator();
    mnuToolbar = addItem(wView, QStringLiteral("Tool&bar"), true);
    connectCommand(mnuToolbar, [this] { mnuToolbar_Click(); });
    connect(wView, &QMenu::aboutToShow, this, &FEdit::wView_Click);

    wWindow = menuBar()->addMenu(QStringLiteral("&Window "));
    mnuToggleWind = addItem(wWindow, QStringLiteral("&Toggle File"));
    wWindow->addSeparator();
    mnuToggleScreen[0] = addItem(wWindow, QStringLiteral("&Single Window"), true);
    // The single window layout is checked from the start.
    mnuToggleScreen[0]->setChecked(true);
    // A double window is reached through the tile entries it holds.
    QMenu *doubleWindow = wWindow->addMenu(QStringLiteral("&Double Window"));
    // This entry is the submenu's own action, not made by addItem, so it carries neither property
    // and setCommandEnabled rules do not apply to it.
    mnuToggleScreen[1] = doubleWindow->menuAction();
    mnuTile[0] = addItem(doubleWindow, QStringLiteral("Tile &Horizontal"), true);
    mnuTile[1] = addItem(doubleWindow, QStringLiteral("Tile &Vertical"), true);
    connectCommand(mnuToggleScreen[0], [this] { mnuToggleScreen_Click(); });
    for (int i = 0; i < 2; ++i) connectCommand(mnuTile[i], [this, i] { mnuTile_Click(i); });
    wWindow->addSeparator();
    wGiustifs = wWindow->addMenu(QStringLiteral("&Left Margin"));
    wGiustifd = wWindow->addMenu(QStringLiteral("&Right Margin"));
    mnuSin[0] = addItem(wGiustifs, QStringLiteral("(&None)"), true);
    mnuDes[0] = addItem(wGiustifd, QStringLiteral(" (&None)"), true);
    // Item 0 means no margin, and item i means i times 4 characters: i 3 gives "12 car" on the
    // left and "-12 car" on the right, so each array has 9 entries.
    for (int i = 1; i <= 8; ++i) {
        mnuSin[i] = addItem(wGiustifs, QStringLiteral("%1 car").arg(i * 4), true);
        mnuDes[i] = addItem(wGiustifd, QStringLiteral("-%1 car").arg(i * 4), true);
    }
    // Left items start enabled and right items disabled, with "(None)" checked in each.
    ResetMargMenuSX(0);
    ResetMargMenuDX(0);
}

void FEdit::createToolsHelpMenus()
{
    wTools = menuBar()->addMenu(QStringLiteral("&Tools "));
    mnuFont = addItem(wTools, QStringLiteral("Ch&aracter..."));
    mnuDim = wTools->addMenu(QStringLiteral("Dimension"));
    mnuFontDim[0] = addItem(mnuDim, QStringLiteral("Small"), true);
    mnuFontDim[1] = addItem(mnuDim, QStringLiteral("Middle"), true);
    mnuFontDim[2] = addItem(mnuDim, QStringLiteral("Large"), true);
    for (int i = 0; i < 3; ++i) connectCommand(mnuFontDim[i], [this, i] { mnuFontDim_Click(i); });
    wTools->addSeparator();
    mnuDisplay = addItem(wTools, QStringLiteral("&Options..."));
    wTools->addSeparator();
    mnuFindf = addItem(wTools, QStringLiteral("Find &Files..."));
    mnuAscii = addItem(wTools, QStringLiteral("ASCII Ta&ble Codes"));
    mnuCalc = addItem(wTools, QStringLiteral("&Calculator"));
    connect(wTools, &QMenu::aboutToShow, this, &FEdit::wTools_Click);

    wHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelp = addItem(wHelp, QStringLiteral("&Quick Help"));
    mnuHelp2 = addItem(wHelp, QStringLiteral("&Help"));
    mnuHelpIdx = addItem(wHelp, QStringLiteral("&Index"));
    wHelp->addSeparator();
    mnuAbout = addItem(wHelp, QStringLiteral("&About..."));
    connect(wHelp, &QMenu::aboutToShow, this, &FEdit::wHelp_Click);
}

// ---- Margin menus: which items may be chosen.

namespace {

// Unchecks the items from index from through 8 and sets their wanted state; with from 1, item 0 is
// left as it was.
void setMarginItems(FEdit &f, std::array<QAction *, 9> &items, int from, bool enabled)
{
    for (int i = from; i <= 8; ++i) {
        items[i]->setChecked(false);
        f.setCommandEnabled(items[i], enabled);
    }
}

}  // namespace

// Left margin: with index 3, items 1, 2 and 4 to 8 are unchecked and disabled, item 3 is enabled
// and checked, and item 0 is not touched.
void FEdit::DisableMargMenuSX(int index)
{
    setMarginItems(*this, mnuSin, 1, false);
    setCommandEnabled(mnuSin[index], true);
    mnuSin[index]->setChecked(true);
}

void FEdit::DisableMargMenuDX(int index)
{
    setMarginItems(*this, mnuDes, 1, false);
    setCommandEnabled(mnuDes[index], true);
    mnuDes[index]->setChecked(true);
}

// Enables all nine left items and checks only the chosen one.
void FEdit::EnableMargMenuSX(int index)
{
    setMarginItems(*this, mnuSin, 0, true);
    mnuSin[index]->setChecked(true);
}

void FEdit::EnableMargMenuDX(int index)
{
    setMarginItems(*this, mnuDes, 0, true);
    mnuDes[index]->setChecked(true);
}

void FEdit::ResetMargMenuSX(int index)
{
    // A left reset is the same as enabling every left item.
    EnableMargMenuSX(index);
}

void FEdit::ResetMargMenuDX(int index)
{
    // Unlike the left reset, a right reset disables all nine right items, leaving only the chosen
    // one checked.
    setMarginItems(*this, mnuDes, 0, false);
    mnuDes[index]->setChecked(true);
}
