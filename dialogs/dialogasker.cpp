/*
 * Answers the program's questions with real Qt dialogs. ask dispatches on the question type to one
 * helper per kind of dialog, each owned by the window mainWindow finds. Each helper turns the
 * question's title, text, defaultText and extra map into dialog settings, runs the dialog and
 * packs the result into an Answer. A dismissed dialog gives the Cancel answer from cancelled.
 * Message and input boxes come from Iobox, which builds its own answer; system message boxes map
 * the flag bits of kind to Qt buttons and icons.
 */
#include "dialogs/dialogasker.h"

#include "dialogs/iobox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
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

// A Cancel answer with no text and no value, shared by every dismissed dialog.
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
    // Reached only for a type value outside the listed cases.
    return cancelled();
}

QWidget *DialogAsker::mainWindow()
{
    // A visible main window is preferred, then a hidden one; with none, the dialogs get no owner.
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
    // Modal is the default when the question has no "modal" value.
    if (question.extra.value(QStringLiteral("modal"), true).toBool()) {
        box.exec();
    } else {
        // The main window stays usable; the caller waits until the box is answered.
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        // The local event loop holds this call until finished fires, while other windows still
        // take input.
        QEventLoop wait;
        QObject::connect(&box, &QDialog::finished, &wait, &QEventLoop::quit);
        box.show();
        // The loop runs only when the box became visible, so a box that never appeared cannot
        // leave the caller waiting.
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
    // Any other result counts as Cancel.
    default: return MsgAnswer::Cancel;
    }
}

int DialogAsker::standardButtons(int flags)
{
    namespace sysmsg = platform::sysmsg;
    // The low four bits choose the button set; any unlisted value gives OK alone.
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
    // The next four bits choose the icon, separate from the button bits; an unlisted value shows
    // no icon.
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
    // exec returns the clicked standard button, which is mapped back to the asker's answer.
    return Answer{systemAnswer(box.exec()), {}, {}};
}

Answer DialogAsker::askFileName(const Question &question)
{
    const QString filter = question.extra.value(QStringLiteral("filter")).toString();
    // defaultText, the folder plus the name, sets where the dialog opens and what it proposes. The
    // filter is already in Qt form.
    QFileDialog dialog(mainWindow(), question.title, question.defaultText, filter);
    // "*" (all files) is no extension to add.
    const QString extension = question.extra.value(QStringLiteral("defaultExtension")).toString();
    if (extension != QLatin1String("*")) dialog.setDefaultSuffix(extension);
    // Open is the default, and its file must already exist.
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
    // These modes select one entry, so only the first selected name is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return cancelled();
    return Answer{MsgAnswer::Ok, dialog.selectedFiles().front(), {}};
}

Answer DialogAsker::askFont(const Question &question)
{
    // Without a "font" value the application font is the starting choice.
    const QFont initial = question.extra.value(QStringLiteral("font"), QApplication::font()).value<QFont>();
    // The colour button and the map-shaped answer depend only on the presence of a "color" key,
    // even one with an empty value.
    const bool withColor = question.extra.contains(QStringLiteral("color"));
    QDialog dialog(mainWindow());
    dialog.setWindowTitle(question.title);
    auto *layout = new QVBoxLayout(&dialog);
    auto *chooser = new QFontDialog(initial, &dialog);
    // The font dialog is embedded as a plain widget without its own buttons, so the outer dialog's
    // OK and Cancel decide.
    chooser->setWindowFlags(Qt::Widget);
    chooser->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    layout->addWidget(chooser);
    if (!question.extra.value(QStringLiteral("effects")).toBool()) {
        // Underline and strike-out are not offered where they would not be applied.
        for (QCheckBox *effect : chooser->findChildren<QCheckBox *>())
            if (auto *group = qobject_cast<QGroupBox *>(effect->parentWidget())) group->hide();
    }
    QColor color = question.extra.value(QStringLiteral("color")).value<QColor>();
    if (withColor) {
        auto *row = new QHBoxLayout;
        auto *swatch = new QPushButton(QStringLiteral("&Color..."), &dialog);
        // The current colour shows as a thick left border. color is captured by reference and
        // stays in scope through the exec below.
        auto paint = [swatch, &color] {
            swatch->setStyleSheet(QStringLiteral("QPushButton { border-left: 24px solid %1; }").arg(color.name()));
        };
        paint();
        QObject::connect(swatch, &QPushButton::clicked, &dialog, [&dialog, &color, paint] {
            const QColor chosen = QColorDialog::getColor(color, &dialog, QStringLiteral("Color"));
            // A cancelled colour dialog gives an invalid colour, which keeps the previous choice.
            if (!chosen.isValid()) return;
            color = chosen;
            paint();
        });
        row->addWidget(swatch);
        row->addStretch();
        layout->addLayout(row);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return cancelled();
    const QFont font = chooser->currentFont();
    // Without colour the value is the font itself; with colour it is a map of font and colour.
    if (!withColor) return Answer{MsgAnswer::Ok, {}, font};
    return Answer{MsgAnswer::Ok, {}, QVariantMap{{QStringLiteral("font"), font}, {QStringLiteral("color"), color}}};
}

Answer DialogAsker::askColor(const Question &question)
{
    // White is the starting colour when none is given.
    const QColor initial = question.extra.value(QStringLiteral("color"), QColor(Qt::white)).value<QColor>();
    const QColor color = QColorDialog::getColor(initial, mainWindow(), question.title);
    return color.isValid() ? Answer{MsgAnswer::Ok, {}, color} : cancelled();
}

Answer DialogAsker::askPrint(const Question &question)
{
    // The printer arrives as a raw pointer in the map, and the dialog writes the chosen settings
    // into it. Without one, they go to a local printer that is discarded on return.
    auto *given = static_cast<QPrinter *>(question.extra.value(QStringLiteral("printer")).value<void *>());
    QPrinter local;
    QPrintDialog dialog(given ? given : &local, mainWindow());
    if (!question.title.isEmpty()) dialog.setWindowTitle(question.title);
    // Only what the editor's printing honours: the printer (or a PDF file), the sheet and the
    // orientation. It prints whole documents (the selection when there is one), so no page
    // range, current page or selection choice is offered.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // The answer carries no settings, so the caller reads them from the printer it passed.
    return dialog.exec() == QDialog::Accepted ? Answer{MsgAnswer::Ok, {}, {}} : cancelled();
}
