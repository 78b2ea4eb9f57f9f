#pragma once

// A started editor in a temporary folder printing on the PDF printer, with the print waits cut
// to nothing and a scripted asker answering every box.

#include "editor/fedit.h"
#include "state/state.h"
#include "fileengine/core/kernelio.h"
#include "fileengine/opencommands.h"
#include "platform/core/asker.h"
#include "platform/core/registry.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"
#include "printing/core/printlayout.h"
#include "printing/pagemetrics.h"
#include "printing/printengine.h"
#include "printing/printerobject.h"
#include "printing/marginbox.h"
#include "printing/prints.h"
#include "printing/stamp.h"
#include "tests/support/editorrun.h"
#include "app/basmain.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

struct PrintRun : testsupport::EditorRun {
    PrintRun()
    {
        PrinterObject::reset();
        start();
        SetPrintWaitMs(0);
        PrinterObject::current().select(PdfPrinterName);
        asker.clear();
    }
    ~PrintRun()
    {
        Prints::unload();
        Stamp::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString writeFile(const QString &name, const QByteArray &bytes) { return makeFile(name, bytes); }

    bool open(const QString &path, int mode)
    {
        f().SetReadMode(mode);
        OpenChosenFile(0, path);
        asker.clear();
        return State().OpenResult == 1;
    }

    // Opens the print dialog and prints `range` with the margins given, to `pdf`.
    void printText(int range, const QString &marginX, const QString &marginY, const QString &pdf)
    {
        mnuPrint_Click();
        Prints &p = Prints::form();
        p.txtMargX->setText(marginX);
        p.txtMargY->setText(marginY);
        QRadioButton *option[] = {p.Optblock, p.Optsel, p.Optall, p.Optpag};
        option[range - 1]->setChecked(true);
        switch (range) {
        case 1: p.Optblock_Click(); break;
        case 2: p.Optsel_Click(); break;
        case 3: p.Optall_Click(); break;
        default: p.Optpag_Click(); break;
        }
        asker.pushText(pdf);  // where the PDF goes
        p.cmdPrint_Click();
    }

    QStringList messages() const
    {
        QStringList texts;
        for (const platform::Question &q : asker.questions())
            if (q.type == platform::Question::Type::MessageBox) texts << q.text;
        return texts;
    }
};

// Answers the system's print dialog as a user would, through the script, and notes the
// orientation the dialog offered; with `sheet` valid the user picks that sheet in it.
struct PrintDialogAsker : platform::ScriptedAsker {
    QPageSize sheet;
    std::vector<QPageLayout::Orientation> offered;

    platform::Answer ask(const platform::Question &q) override
    {
        if (q.type == platform::Question::Type::Print) {
            auto *printer = static_cast<QPrinter *>(q.extra.value(QStringLiteral("printer")).value<void *>());
            offered.push_back(printer->pageLayout().orientation());
            if (sheet.isValid()) printer->setPageSize(sheet);
        }
        return ScriptedAsker::ask(q);
    }
};

// Puts an asker in force for its lifetime, then the run's own again.
struct AskerSwap {
    platform::Asker &back;
    AskerSwap(platform::Asker &use, platform::Asker &restore) : back(restore) { platform::setAsker(&use); }
    ~AskerSwap() { platform::setAsker(&back); }
    AskerSwap(const AskerSwap &) = delete;
    AskerSwap &operator=(const AskerSwap &) = delete;
};

// The "Page size" line of pdfinfo ("595 x 842 pts (A4)"), "" without pdfinfo.
inline QString pdfPageSize(const QString &pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(60000);
    const QRegularExpression line(QStringLiteral("Page size:\\s+(.*)"));
    const QRegularExpressionMatch m = line.match(QString::fromUtf8(info.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// The editor font at a size.
inline QFont printFont(double size, bool bold = false)
{
    QFont font(State().Settings.FontName);
    font.setPointSizeF(size);
    font.setBold(bold);
    return font;
}

// The lines per page the engine must use for the current settings on the PDF printer.
inline int expectedLinesPerPage(const QFont &font, int16_t orientation = 1)
{
    PrinterObject::current().setOrientation(orientation);
    const auto printer = PrinterObject::current().makePrinter(QStringLiteral("/dev/null"));
    const Settings &s = State().Settings;
    const double lineHeight = LineHeightTwips(font, printer.get());
    return RawLinesPerPage(PageHeightTwips(printer->pageLayout()), s.MarginTopBottom, lineHeight);
}

inline bool havePdfToText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// The pages of a PDF as pdftotext reads them, each a list of its non-empty lines, trimmed.
inline QList<QStringList> pdfPages(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(120000);
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    while (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    QList<QStringList> out;
    for (const QString &page : pages) {
        QStringList lines;
        for (const QString &line : page.split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty()) lines << line.trimmed();
        out << lines;
    }
    return out;
}
