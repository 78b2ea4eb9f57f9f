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
using platform::Question;

namespace {

Answer cancelled() { return Answer{2, {}, {}}; }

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

int DialogAsker::systemAnswer(int standardButton)
{
    switch (standardButton) {
    case QMessageBox::Ok: return 1;
    case QMessageBox::Cancel: return 2;
    case QMessageBox::Abort: return 3;
    case QMessageBox::Retry: return 4;
    case QMessageBox::Ignore: return 5;
    case QMessageBox::Yes: return 6;
    case QMessageBox::No: return 7;
    default: return 2;
    }
}

int DialogAsker::standardButtons(int flags)
{
    switch (flags & 0x0F) {
    case 1: return QMessageBox::Ok | QMessageBox::Cancel;
    case 2: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case 3: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case 4: return QMessageBox::Yes | QMessageBox::No;
    case 5: return QMessageBox::Retry | QMessageBox::Cancel;
    default: return QMessageBox::Ok;
    }
}

int DialogAsker::standardIcon(int flags)
{
    switch (flags & 0xF0) {
    case 16: return QMessageBox::Critical;
    case 32: return QMessageBox::Question;
    case 48: return QMessageBox::Warning;
    case 64: return QMessageBox::Information;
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
    return Answer{1, dialog.selectedFiles().front(), {}};
}

Answer DialogAsker::askFont(const Question &question)
{
    bool ok = false;
    const QFont initial = question.extra.value(QStringLiteral("font"), QApplication::font()).value<QFont>();
    const QFont font = QFontDialog::getFont(&ok, initial, mainWindow(), question.title);
    return ok ? Answer{1, {}, font} : cancelled();
}

Answer DialogAsker::askColor(const Question &question)
{
    const QColor initial = question.extra.value(QStringLiteral("color"), QColor(Qt::white)).value<QColor>();
    const QColor color = QColorDialog::getColor(initial, mainWindow(), question.title);
    return color.isValid() ? Answer{1, {}, color} : cancelled();
}

Answer DialogAsker::askPrint(const Question &question)
{
    auto *given = static_cast<QPrinter *>(question.extra.value(QStringLiteral("printer")).value<void *>());
    QPrinter local;
    QPrintDialog dialog(given ? given : &local, mainWindow());
    if (!question.title.isEmpty()) dialog.setWindowTitle(question.title);
    return dialog.exec() == QDialog::Accepted ? Answer{1, {}, {}} : cancelled();
}
