#include "editor/shellcommand.h"

#include "platform/core/runtimeerror.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

constexpr int32_t kInvalidCall = 5;

// The program's file: a name with a folder part is taken from the current folder, a bare name is
// looked up along the search path as a shell would.
QString programFile(const QString &program)
{
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo info(QDir::current(), program);
        return info.exists() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

}  // namespace

void ShellCommand(const QString &commandLine)
{
    using platform::RuntimeError;
    QStringList words = QProcess::splitCommand(commandLine);
    if (words.isEmpty())
        throw RuntimeError(kInvalidCall, QStringLiteral("Invalid procedure call or argument"));
    const QString program = programFile(words.takeFirst());
    if (program.isEmpty()) throw RuntimeError(platform::err::FileNotFound);
    const QFileInfo info(program);
    if (info.isDir() || !info.isExecutable()) throw RuntimeError(platform::err::PermissionDenied);

    QProcess process;
    process.setProgram(program);
    process.setArguments(words);
    process.setWorkingDirectory(QDir::currentPath());
    if (!process.startDetached()) throw RuntimeError(platform::err::PathFileAccess);
}
