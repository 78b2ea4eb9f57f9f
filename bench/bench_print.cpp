// bench_print [MB ...] (default 100 1024): prints a generated text file of each size whole to a
// PDF file, page by page, through the editor's print engine (the file shown in blocks, read
// piece by piece), and reports the time and the process's peak memory after each size. Peak
// memory that stays flat from the small file to the large one shows the engine holds one piece
// of the file and one page at a time. The files are made in TMPDIR and removed at the end.

#include "editor/fedit.h"
#include "state/state.h"
#include "fileengine/opencommands.h"
#include "platform/core/asker.h"
#include "printing/printengine.h"
#include "printing/printerobject.h"
#include "printing/prints.h"
#include "printing/stamp.h"
#include "app/basmain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRadioButton>

#include <cstdio>

namespace {

// VmHWM (peak resident memory) or VmRSS of this process, in MB.
double statusMb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

bool makeFile(const QString &path, int64_t size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QByteArray chunk;
    int64_t line = 0;
    int64_t written = 0;
    while (written < size) {
        chunk.clear();
        while (chunk.size() < (1 << 20))
            chunk += "Line " + QByteArray::number(++line) +
                     " of the benchmark document, one text line per printed line.\r\n";
        const int64_t n = std::min<int64_t>(chunk.size(), size - written);
        if (f.write(chunk.constData(), n) != n) return false;
        written += n;
    }
    return true;
}

}  // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The editor started here keeps its settings in a folder of its own, not the user's, and
    // finds its control library in the build folder above this program.
    const QByteArray settings = QDir::tempPath().toLocal8Bit() + "/bench_print_settings";
    if (!qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) qputenv("XDG_CONFIG_HOME", settings + "/config");
    if (!qEnvironmentVariableIsSet("KORVAN_MACHINE_DIR")) qputenv("KORVAN_MACHINE_DIR", settings + "/machine");
    if (!qEnvironmentVariableIsSet("KORVAN_PROGRAM_DIR"))
        qputenv("KORVAN_PROGRAM_DIR", QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath().toLocal8Bit() + "/..");
    QApplication app(argc, argv);
    QList<int64_t> sizes;
    for (int i = 1; i < argc; ++i) sizes << QByteArray(argv[i]).toLongLong();
    if (sizes.isEmpty()) sizes = {100, 1024};

    const QString folder = QDir::tempPath() + QStringLiteral("/bench_print_") + QString::number(QCoreApplication::applicationPid());
    QDir().mkpath(folder);
    platform::ScopedScriptedAsker asker;
    auto form = Main({});
    if (!form) {
        // The start ended on a question: say which, rather than crash on the missing window.
        for (const platform::Question &q : asker.questions())
            std::fprintf(stderr, "the editor did not start; asked: %s | %s\n", qPrintable(q.title), qPrintable(q.text));
        return 2;
    }
    SetPrintWaitMs(0);
    PrinterObject::current().select(PdfPrinterName);
    std::printf("%10s %10s %10s %10s %12s %12s\n", "file MB", "pages", "seconds", "MB/s", "peak MB", "rss MB");
    for (const int64_t mb : sizes) {
        // A name of its own per size: the slot refuses to open again the name it holds.
        const QString text = folder + QStringLiteral("/bench%1.txt").arg(mb);
        const QString pdf = folder + QStringLiteral("/bench.pdf");
        if (!makeFile(text, mb << 20)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(text));
            return 1;
        }
        form->SetReadMode(ModeText);
        OpenChosenFile(0, text);
        mnuPrint_Click();
        Prints &p = Prints::form();
        p.Optall->setChecked(true);
        p.Optall_Click();
        asker.clear();
        asker.pushText(pdf);
        QElapsedTimer timer;
        timer.start();
        p.cmdPrint_Click();
        const double seconds = timer.nsecsElapsed() / 1e9;
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        info.waitForFinished(600000);
        const QByteArray out = info.readAllStandardOutput();
        const int at = out.indexOf("Pages:");
        const QByteArray pages = at >= 0 ? out.mid(at + 6).trimmed().split('\n').first() : QByteArray("?");
        std::printf("%10lld %10s %10.1f %10.1f %12.1f %12.1f\n", static_cast<long long>(mb),
                    pages.constData(), seconds, mb / seconds, statusMb("VmHWM:"), statusMb("VmRSS:"));
        std::fflush(stdout);
        Prints::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ClearSlot(0);
        QFile::remove(pdf);
        QFile::remove(text);
    }
    form.reset();
    QDir(folder).removeRecursively();
    return 0;
}
