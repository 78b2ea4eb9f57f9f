/*
 * Keeps at most one print-status dialog, created on demand by form() and held in a guarded pointer
 * that reads null once the window is gone. CheckPrinter() must run before Form_Load(), because the
 * message that Form_Load() builds uses the device and port names CheckPrinter() stores. Cancel and
 * a close by the user both set State().PrintCancelled. unload() hides and deletes the window
 * without setting it.
 */
#include "printing/stamp.h"

#include "dialogs/basinputbox.h"
#include "editor/fedit.h"
#include "state/state.h"
#include "printing/printerobject.h"
#include "printing/prints.h"
#include "platform/core/runtimeerror.h"
#include "dialogs/windowcolours.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPointer<Stamp> &formSlot()
{
    // Becomes null by itself when the dialog is destroyed, as after a close with WA_DeleteOnClose,
    // so the next form() builds a new one.
    static QPointer<Stamp> form;
    return form;
}

const QString kCrLf = QStringLiteral("\r\n");

}  // namespace

Stamp::Stamp() : QDialog(HasMainForm() ? &MainForm() : nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Print"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    lblMsg = new QLabel(this);
    lblMsg->setWordWrap(true);
    lblMsg->setMinimumWidth(320);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblMsg);
    layout->addWidget(cmdCancel, 0, Qt::AlignHCenter);
    connect(cmdCancel, &QPushButton::clicked, this, &Stamp::cmdCancel_Click);
}

Stamp &Stamp::form()
{
    if (!formSlot()) formSlot() = new Stamp();
    return *formSlot();
}

bool Stamp::isLoaded()
{
    return !formSlot().isNull();
}

void Stamp::unload()
{
    if (!formSlot()) return;
    // Deferred: Cancel unloads the window from inside its own click.
    Stamp *form = formSlot();
    // Set first, so that a close reaching closeEvent() from here on is not taken as the user's
    // cancel.
    form->m_programUnload = true;
    form->hide();
    form->deleteLater();
    // Cleared now rather than at deletion, so isLoaded() is false at once and form() makes a fresh
    // window while this one still waits to be deleted.
    formSlot().clear();
}

bool Stamp::CheckPrinter()
{
    const PrinterObject &printer = PrinterObject::current();
    if (!PrinterObject::printerNames().contains(printer.DeviceName())) {
        if (Prints::isLoaded()) Prints::form().showMinimized();
        const platform::RuntimeError e(482, QStringLiteral("Printer error"));
        ShowMsgBox(e.description() + QStringLiteral(" (482)"), MsgKind::Error, QStringLiteral("Print"), true);
        return false;
    }
    m_deviceName = printer.DeviceName();
    m_port = printer.Port();
    return true;
}

void Stamp::Form_Load()
{
    lblMsg->setText(QStringLiteral("Printer: ") + m_deviceName + QStringLiteral(" on ") + m_port +
                    kCrLf + kCrLf + QStringLiteral("Printing...") + kCrLf + QStringLiteral("''") +
                    State().FileName[State().CurFile] + QStringLiteral("''"));
    ApplyColours(this);
    adjustSize();
    setFixedSize(size());
    CenterOnScreen(this);
}

void Stamp::cmdCancel_Click()
{
    State().PrintCancelled = true;
    unload();
}

void Stamp::closeEvent(QCloseEvent *event)
{
    // Closed by the user (close box, Esc): the job stops at its next check.
    if (!m_programUnload) State().PrintCancelled = true;
    QDialog::closeEvent(event);
}
