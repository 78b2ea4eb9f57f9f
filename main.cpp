#include "dialogs/dialogasker.h"
#include "editor/fedit.h"
#include "platform/core/asker.h"
#include "startup/basmain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    platform::setBeepSound(QApplication::beep);
    // Every question becomes a real dialog.
    DialogAsker dialogs;
    platform::setAsker(&dialogs);
    const std::unique_ptr<FEdit> form = Main(QApplication::arguments().mid(1));
    const int result = form ? app.exec() : 0;
    platform::setAsker(nullptr);
    return result;
}
