/*
 * Finds the help pages on disk and shows them in one shared top-level browser window. ShowHelp
 * checks that the requested page file exists, then gets the window through HelpWindow::form, which
 * creates it on first use and keeps it in g_help, and showPage points its browser at the file. The
 * window deletes itself when closed, and its destructor clears g_help, so the next form() call
 * builds a fresh one. HelpCloseAll closes that window through unload.
 */
#include "tools/helpwindow.h"

#include "dialogs/basinputbox.h"
#include "state/state.h"
#include "platform/core/programfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The single help window, or null when none exists; form() sets it and the destructor clears it.
HelpWindow *g_help = nullptr;


}  // namespace

QString HelpFolder()
{
    QString folder = State().AppPath.isEmpty() ? platform::programFolder() : State().AppPath;
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    // Beside the program in the build tree; an installed program keeps them under share/.
    const QString beside = folder + QStringLiteral("help/");
    const QString installed = folder + QStringLiteral("../share/korvan6/help/");
    // The installed layout is chosen only when the build-tree folder is absent and the share
    // folder exists; otherwise the beside path is returned even when neither exists, and ShowHelp
    // then reports the page as missing.
    if (!QFileInfo(beside).isDir() && QFileInfo(installed).isDir())
        return QDir::cleanPath(installed) + QLatin1Char('/');
    return beside;
}

QString HelpContentsPage()
{
    return QStringLiteral("contents.html");
}

QString HelpIndexPage()
{
    return QStringLiteral("index.html");
}

HelpWindow &HelpWindow::form()
{
    if (!g_help) g_help = new HelpWindow;
    return *g_help;
}

bool HelpWindow::isLoaded()
{
    return g_help != nullptr;
}

void HelpWindow::unload()
{
    if (g_help) g_help->close();
}

HelpWindow::HelpWindow() : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    // Closing by Esc, the title bar or unload destroys the window rather than hiding it, so
    // reopening runs the constructor again.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Korvan6 Help"));
    browser = new QTextBrowser(this);
    browser->setObjectName(QStringLiteral("browser"));
    browser->setAccessibleName(QStringLiteral("Help page"));
    browser->setOpenExternalLinks(true);
    auto *contents = new QPushButton(QStringLiteral("&Contents"), this);
    auto *index = new QPushButton(QStringLiteral("&Index"), this);
    auto *back = new QPushButton(QStringLiteral("&Back"), this);
    connect(contents, &QPushButton::clicked, this, [this] { showPage(HelpContentsPage()); });
    connect(index, &QPushButton::clicked, this, [this] { showPage(HelpIndexPage()); });
    connect(back, &QPushButton::clicked, browser, &QTextBrowser::backward);
    // Back is enabled only while the browser has history to return to; a new window has none, so
    // it starts disabled.
    connect(browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    back->setEnabled(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(index);
    buttons->addWidget(back);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser);
    resize(640, 520);
    // Esc closes the help, as it closes the program's other windows.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
    escape->setContext(Qt::WindowShortcut);
}

HelpWindow::~HelpWindow()
{
    if (g_help == this) g_help = nullptr;
}

void HelpWindow::showPage(const QString &page)
{
    browser->setSearchPaths({HelpFolder()});
    browser->setSource(QUrl::fromLocalFile(HelpFolder() + page));
}

int32_t ShowHelp(QWidget *owner, int32_t command, int32_t data)
{
    Q_UNUSED(owner);
    Q_UNUSED(data);
    if (command == HelpCloseAll) {
        HelpWindow::unload();
        return 1;
    }
    const QString page = command == HelpDisplayIndex ? HelpIndexPage() : HelpContentsPage();
    const QString path = HelpFolder() + page;
    // The page is checked before the window is fetched, so a missing help folder creates no empty
    // help window.
    if (!QFileInfo(path).isFile()) {
        ShowMsgBox(QStringLiteral("The help pages cannot be found:\r\n\r\n") + path, platform::MsgKind::Information,
                   QStringLiteral("Help"));
        return 0;
    }
    HelpWindow &w = HelpWindow::form();
    w.showPage(page);
    w.show();
    KeepOnScreen(&w);
    w.raise();
    w.activateWindow();
    return 1;
}
