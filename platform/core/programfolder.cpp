#include "platform/core/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace platform {

namespace {

QString withSlash(QString folder)
{
    if (!folder.endsWith(u'/')) folder += u'/';
    return folder;
}

}  // namespace

QString programFolder()
{
    const QString overridden = qEnvironmentVariable("KORVAN_PROGRAM_DIR");
    if (!overridden.isEmpty()) return withSlash(overridden);
    QString dir;
    if (QCoreApplication::instance()) dir = QCoreApplication::applicationDirPath();
    if (dir.isEmpty()) dir = QDir::currentPath();
    return withSlash(dir);
}

QString programBaseName()
{
    QString path;
    if (QCoreApplication::instance()) path = QCoreApplication::applicationFilePath();
    const QString name = QFileInfo(path).completeBaseName();
    return name.isEmpty() ? QStringLiteral("korvan6") : name;
}

QString userConfigFolder()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return withSlash(base) + QStringLiteral("Korvan6/");
}

QString programFilesFolder()
{
    const QString folder = programFolder();
    return isWritableFolder(folder) ? folder : userConfigFolder();
}

bool isWritableFolder(const QString &folder)
{
    const QFileInfo info(folder);
    return info.isDir() && ::access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK | X_OK) == 0;
}

}  // namespace platform
