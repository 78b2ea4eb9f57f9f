#include "buttoncontrol/fabout.h"

#include "buttoncontrol/brinkel.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

fabout::fabout(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About"));
    setAttribute(Qt::WA_DeleteOnClose);
    imgIcon = new QLabel(this);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    lblAbout = new QLabel(this);
    lblAbout->setObjectName(QStringLiteral("lblAbout"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *row = new QHBoxLayout;
    row->addWidget(imgIcon);
    row->addWidget(lblAbout, 1);
    auto *column = new QVBoxLayout(this);
    column->addLayout(row);
    column->addWidget(buttons);
}

QString fabout::rightsYears()
{
    return QStringLiteral("2001-2026");
}

QString fabout::BuildAboutText()
{
    return QString::fromLatin1(brinkey::Description) + QStringLiteral(" (") +
           QString::fromLatin1(brinkey::ProgId) + QStringLiteral(")\nCopyright (C) ") + rightsYears();
}

void fabout::About(const QString &text, const QPixmap &picture)
{
    lblAbout->setText(text.isEmpty() ? BuildAboutText() : text);
    imgIcon->setPixmap(picture);
    imgIcon->setVisible(!picture.isNull());
    setModal(false);
    show();
}
