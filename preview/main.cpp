// Preview: shows a text file paginated as the editor prints it, with the page setup, font and
// zoom of Preview.ini, and writes zoom, font and window back when it closes.
#include "platform/core/programfolder.h"
#include "platform/widgets/programicon.h"
#include "preview/previewwindow.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Preview"));
    QApplication::setWindowIcon(platform::programIcon());
    const QStringList args = QApplication::arguments();
    // The editor passes the text file's full name as the only argument.
    const QString textFile = args.size() > 1 ? args.mid(1).join(QLatin1Char(' ')) : QString();
    PreviewWindow window(platform::programFilesFolder() + QStringLiteral("Preview.ini"), textFile);
    window.show();
    QTimer::singleShot(0, &window, [&window] { window.paginate(); });
    // For unattended runs (tests, demonstrations): close normally after this many milliseconds.
    const int closeAfter = qEnvironmentVariableIntValue("KORVAN_PREVIEW_CLOSE_AFTER_MS");
    if (closeAfter > 0) QTimer::singleShot(closeAfter, &window, [&window] { window.close(); });
    return app.exec();
}
