#include "editor/fedit.h"
#include "platform/core/asker.h"
#include "startup/basmain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    platform::setBeepSound(QApplication::beep);
    const std::unique_ptr<FEdit> form = Main(QApplication::arguments().mid(1));
    if (!form) return 0;
    return app.exec();
}
