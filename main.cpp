#include "dialogs/dialogasker.h"
#include "editor/fedit.h"
#include "platform/core/asker.h"
#include "app/basmain.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    // Answered before any window or setting is touched, so a package check can run it anywhere.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Korvan6 %s\n", KORVAN_VERSION);
            return 0;
        }
    }
    QApplication app(argc, argv);
    platform::setBeepSound(QApplication::beep);
    // Every question becomes a real dialog.
    DialogAsker dialogs;
    platform::setAsker(&dialogs);
    const std::unique_ptr<FEdit> form = Main(QApplication::arguments().mid(1));
    // An exit chosen while the start still ran has closed the window before the loop began.
    const int result = form && !form->ClosingForm ? app.exec() : 0;
    platform::setAsker(nullptr);
    return result;
}
