#include "dialogs/dialogasker.h"

#include "dialogs/iobox.h"

#include <QApplication>
#include <QColorDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

using platform::Answer;
using platform::MsgAnswer;
using platform::Question;

namespace {

Answer cancelled() { return Answer{MsgAnswer::Cancel, {}, {}}; }

}  // namespace

Answer DialogAsker::ask(const Question &question)
{
    switch (question.type) {
    case Question::Type::MessageBox:
    case Question::Type::InputBox: return askIobox(question);
    case Question::Type::SystemMessageBox: return askSystemMessageBox(question);
    case Question::Type::OpenFileName:
    case Question::Type::SaveFileName:
    case Question::Type::FolderName: return askFileName(question);
    case Question::Type::Font: return askFont(question);
    case Question::Type::Color: return askColor(question);
    case Question::Type::Print: return askPrint(question);
    }
    return cancelled();
}

QWidget *DialogAsker::mainWindow()
{
    QWidget *hidden = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!qobject_cast<QMainWindow *>(w)) continue;
        if (w->isVisible()) return w;
        if (!hidden) hidden = w;
    }
    return hidden;
}

Answer DialogAsker::askIobox(const Question &question)
{
    QWidget *owner = mainWindow();
    Iobox box(question, owner);
    box.placeOnScreen(owner);
    if (question.extra.value(QStringLiteral("modal"), true).toBool()) {
        box.exec();
    } else {
        // The main window stays usable; the caller waits until the box is answered.
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        QEventLoop wait;
        QObject::connect(&box, &QDialog::finished, &wait, &QEventLoop::quit);
        box.show();
        if (box.isVisible()) wait.exec();
    }
    return box.answer();
}

MsgAnswer DialogAsker::systemAnswer(int standardButton)
{
    switch (standardButton) {
    case QMessageBox::Ok: return MsgAnswer::Ok;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    case QMessageBox::Abort: return MsgAnswer::Abort;
    case QMessageBox::Retry: return MsgAnswer::Retry;
    case QMessageBox::Ignore: return MsgAnswer::Ignore;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    default: return MsgAnswer::Cancel;
    }
}

int DialogAsker::standardButtons(int flags)
{
    namespace sysmsg = platform::sysmsg;
    switch (flags & 0x0F) {
    case sysmsg::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case 2: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case sysmsg::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case sysmsg::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case 5: return QMessageBox::Retry | QMessageBox::Cancel;
    default: return QMessageBox::Ok;
    }
}

int DialogAsker::standardIcon(int flags)
{
    namespace sysmsg = platform::sysmsg;
    switch (flags & 0xF0) {
    case sysmsg::IconStop: return QMessageBox::Critical;
    case sysmsg::IconQuestion: return QMessageBox::Question;
    case sysmsg::IconExclamation: return QMessageBox::Warning;
    case sysmsg::IconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

Answer DialogAsker::askSystemMessageBox(const Question &question)
{
    QMessageBox box(static_cast<QMessageBox::Icon>(standardIcon(question.kind)), question.title,
                    question.text,
                    static_cast<QMessageBox::StandardButtons>(standardButtons(question.kind)),
                    mainWindow());
    return Answer{systemAnswer(box.exec()), {}, {}};
}

Answer DialogAsker::askFileName(const Question &question)
{
    const QString filter = question.extra.value(QStringLiteral("filter")).toString();
    QFileDialog dialog(mainWindow(), question.title, question.defaultText, filter);
    // "*" (all files) is no extension to add.
    const QString extension = question.extra.value(QStringLiteral("defaultExtension")).toString();
    if (extension != QLatin1String("*")) dialog.setDefaultSuffix(extension);
    switch (question.type) {
    case Question::Type::SaveFileName:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        break;
    case Question::Type::FolderName:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    default: dialog.setFileMode(QFileDialog::ExistingFile); break;
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return cancelled();
    return Answer{MsgAnswer::Ok, dialog.selectedFiles().front(), {}};
}

Answer DialogAsker::askFont(const Question &question)
{
    bool ok = false;
    const QFont initial = question.extra.value(QStringLiteral("font"), QApplication::font()).value<QFont>();
    const QFont font = QFontDialog::getFont(&ok, initial, mainWindow(), question.title);
    return ok ? Answer{MsgAnswer::Ok, {}, font} : cancelled();
}

Answer DialogAsker::askColor(const Question &question)
{
    const QColor initial = question.extra.value(QStringLiteral("color"), QColor(Qt::white)).value<QColor>();
    const QColor color = QColorDialog::getColor(initial, mainWindow(), question.title);
    return color.isValid() ? Answer{MsgAnswer::Ok, {}, color} : cancelled();
}

Answer DialogAsker::askPrint(const Question &question)
{
    auto *given = static_cast<QPrinter *>(question.extra.value(QStringLiteral("printer")).value<void *>());
    QPrinter local;
    QPrintDialog dialog(given ? given : &local, mainWindow());
    if (!question.title.isEmpty()) dialog.setWindowTitle(question.title);
    return dialog.exec() == QDialog::Accepted ? Answer{MsgAnswer::Ok, {}, {}} : cancelled();
}
