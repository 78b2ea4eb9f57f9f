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

// The private folder of the installed layout the program runs from, "" when it runs from a
// build or a portable copy.
QString installedPrivateFolder()
{
    const QString program = withSlash(QDir::cleanPath(programFolder()));
    const QString fromBin = installedPrivateFolderOf(program);
    if (QFileInfo(fromBin).isDir()) return fromBin;
    // The preview program runs from the private folder itself.
    const QString bin = QDir::cleanPath(program + QStringLiteral(KORVAN_BIN_FROM_PRIVATE));
    if (QFileInfo(bin).isDir() && installedPrivateFolderOf(bin) == program) return program;
    return {};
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

QString installedPrivateFolderOf(const QString &binFolder)
{
    // The build gives the relative path from <prefix>/bin to the private folder.
    return withSlash(QDir::cleanPath(withSlash(binFolder) + QStringLiteral(KORVAN_PRIVATE_FROM_BIN)));
}

QString programPrivateFolder()
{
    const QString installed = installedPrivateFolder();
    return installed.isEmpty() ? programFolder() : installed;
}

bool isInstalledProgram()
{
    return !installedPrivateFolder().isEmpty();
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
    if (!isInstalledProgram() && isWritableFolder(folder)) return folder;
    // Made here, so that the first save of a user who has none does not fail quietly.
    const QString user = userConfigFolder();
    QDir().mkpath(user);
    return user;
}

bool isWritableFolder(const QString &folder)
{
    const QFileInfo info(folder);
    return info.isDir() && ::access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK | X_OK) == 0;
}

}  // namespace platform
