#include "tools/toolcommands.h"

#include "dialogs/basinputbox.h"
#include "state/doevents.h"
#include "editor/fedit.h"
#include "tools/ascii.h"
#include "tools/calc.h"
#include "tools/core/helptexts.h"
#include "tools/fabout.h"
#include "tools/helpwindow.h"
#include "tools/options.h"
#include "tools/toolwindows.h"

#include <QAction>
#include <QListWidget>

namespace {

QWidget *mainWindow()
{
    return HasMainForm() ? &MainForm() : nullptr;
}

}  // namespace

void mnuDisplay_Click()
{
    Options::ShowModal(mainWindow());
    DoEvents();
    FocusEditor();
}

namespace {

// Loading places and shows a tool window; a loaded one is shown where it was placed. A window
// opened from the menu takes the keyboard (and so the screen reader's attention) with it.
void showToolWindow(QWidget &window, QWidget *keyboardTarget)
{
    window.show();
    SetTopMost(&window);
    window.raise();
    window.activateWindow();
    if (keyboardTarget) keyboardTarget->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace

void mnuAscii_Click()
{
    showToolWindow(Ascii::form(), Ascii::form().Listasci);
}

void mnuCalc_Click()
{
    showToolWindow(Calc::form(), Calc::form().pctKeyTrap);
}

void mnuHelp_Click()
{
    ShowMsgBox(tools::QuickHelpText(), platform::MsgKind::List, QStringLiteral("Quick Help"), true);
}

void mnuHelp2_Click()
{
    ShowHelp(mainWindow(), HelpDisplayToc, 0);
}

void mnuHelpIdx_Click()
{
    ShowHelp(mainWindow(), HelpDisplayIndex, 0);
}

void mnuAbout_Click()
{
    fabout::form().About(QString(), QPixmap());
}

void ConnectToolCommands(FEdit &form)
{
    form.connectCommand(form.mnuDisplay, [] { mnuDisplay_Click(); });
    form.connectCommand(form.mnuAscii, [] { mnuAscii_Click(); });
    form.connectCommand(form.mnuCalc, [] { mnuCalc_Click(); });
    form.connectCommand(form.mnuHelp, [] { mnuHelp_Click(); });
    form.connectCommand(form.mnuHelp2, [] { mnuHelp2_Click(); });
    form.connectCommand(form.mnuHelpIdx, [] { mnuHelpIdx_Click(); });
    form.connectCommand(form.mnuAbout, [] { mnuAbout_Click(); });
    for (QAction *item : {form.mnuDisplay, form.mnuAscii, form.mnuCalc, form.mnuHelp, form.mnuHelp2,
                          form.mnuHelpIdx, form.mnuAbout})
        form.setCommandEnabled(item, true);
    // The tool windows follow the main window when it is minimized and restored.
    form.addWindowStateHook([](bool minimized) {
        if (minimized)
            HideToolWindows();
        else
            RestoreToolWindows();
    });
}

namespace {

// Set on a tool window the main window's minimize hid; one the user hid with Esc has no mark
// and stays hidden until the user opens it again.
constexpr char kHiddenWithMain[] = "korvanHiddenWithMain";

void hideWithMain(QWidget &window)
{
    if (!window.isVisible()) return;
    window.setProperty(kHiddenWithMain, true);
    window.hide();
}

template <typename Form>
void restoreWithMain(Form &window)
{
    if (!window.isVisible() && !window.property(kHiddenWithMain).toBool()) return;
    window.setProperty(kHiddenWithMain, false);
    window.RestoreForm();
}

}  // namespace

void HideToolWindows()
{
    if (Ascii::isLoaded()) hideWithMain(Ascii::form());
    if (Calc::isLoaded()) hideWithMain(Calc::form());
}

void RestoreToolWindows()
{
    if (Ascii::isLoaded()) restoreWithMain(Ascii::form());
    if (Calc::isLoaded()) restoreWithMain(Calc::form());
}

void UnloadToolWindows()
{
    Ascii::unload();
    Calc::unload();
    Options::unload();
    fabout::unload();
    ShowHelp(mainWindow(), HelpCloseAll, 0);
}
