#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>

class QTextBrowser;

// The help commands of the Help menu, in the classic values.
enum HelpCommand : int32_t {
    HelpDisplayToc = 1,    // the contents page
    HelpDisplayIndex = 2,  // the index page
    HelpCloseAll = 18,     // every help window closed (exit)
};

// The help window: the program's own help pages (HTML files in the "help" folder beside the
// program) in a browser with the contents and the index a click away.
class HelpWindow : public QWidget {
    Q_OBJECT
    // Read as a window by assistive technology (InstallWindowAccessibility).
    Q_CLASSINFO("AccessibleRole", "Window")

public:
    // The window, created when it does not exist yet.
    static HelpWindow &form();
    static bool isLoaded();
    static void unload();

    // Shows `page` (a file name inside the help folder).
    void showPage(const QString &page);

    QTextBrowser *browser;

private:
    HelpWindow();
    ~HelpWindow() override;
};

// The folder of the help pages: "help/" in the program's folder.
QString HelpFolder();
// The contents and index pages' file names.
QString HelpContentsPage();
QString HelpIndexPage();

// Carries out a help command for `owner` (HelpDisplayToc, HelpDisplayIndex, HelpCloseAll). A help
// folder without the page says so, naming the path, in an information box titled "Help".
// Returns 1 when done, 0 when the page is missing.
int32_t ShowHelp(QWidget *owner, int32_t command, int32_t data);
