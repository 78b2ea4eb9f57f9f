// The library's own About box: it links nothing of the editor, so the frame that the editor's
// About box builds alike is built here again; the texts come from the shared tools/core.
#include "buttoncontrol/fabout.h"

#include "buttoncontrol/brinkelids.h"
#include "tools/core/helptexts.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The library's version is the program's (its soname carries the major number).
constexpr int kMajor = KORVAN_VERSION_MAJOR;
constexpr int kMinor = KORVAN_VERSION_MINOR;
constexpr int kRevision = KORVAN_VERSION_PATCH;

bool desktopOpen(const QString &address)
{
    return QDesktopServices::openUrl(QUrl(address));
}

// Shared by every About box; setAddressOpener swaps it.
bool (*g_opener)(const QString &) = desktopOpen;

}  // namespace

fabout::fabout(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About"));
    // Closing the box deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    imgIcon = new QLabel(Frame1);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    lblAbout = new QLabel(Frame1);
    lblAbout->setObjectName(QStringLiteral("lblAbout"));
    lblAbout->setTextFormat(Qt::PlainText);
    lblmailto = new QLabel(tools::MakerMailAddress(), Frame1);
    lblmailto->setObjectName(QStringLiteral("lblmailto"));
    lblweb = new QLabel(tools::MakerWebAddress(), Frame1);
    lblweb->setObjectName(QStringLiteral("lblweb"));
    // Mouse tracking lets plain moves reach the filter with no button held, and the Link role
    // gives the two address lines the palette's link colour.
    for (QLabel *l : {lblmailto, lblweb}) {
        l->setMouseTracking(true);
        l->setForegroundRole(QPalette::Link);
        l->installEventFilter(this);
    }
    // The frame and the text are watched as well, so moving off a link onto them takes the
    // underline off both links.
    for (QWidget *w : {static_cast<QWidget *>(Frame1), static_cast<QWidget *>(lblAbout)}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    auto *inner = new QGridLayout(Frame1);
    // The picture spans all five text rows in the first column.
    inner->addWidget(imgIcon, 0, 0, 5, 1);
    inner->addWidget(lblAbout, 0, 1);
    inner->addWidget(new QLabel(tools::MakerMailSentence(), Frame1), 1, 1);
    inner->addWidget(lblmailto, 2, 1);
    inner->addWidget(new QLabel(tools::MakerWebSentence(), Frame1), 3, 1);
    inner->addWidget(lblweb, 4, 1);
    // Keeps room for the 40-pixel picture even before one is set.
    inner->setColumnMinimumWidth(0, 48);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *column = new QVBoxLayout(this);
    column->addWidget(Frame1);
    column->addWidget(buttons);
}

QString fabout::rightsYears()
{
    return QStringLiteral("2001-2026");
}

QString fabout::BuildAboutText(const QString &text)
{
    return tools::BuildAboutText(text, QString::fromLatin1(brinkey::Description), kMajor, kMinor, kRevision,
                                 tools::ContactLines(rightsYears()));
}

QPixmap fabout::libraryPicture()
{
    // A flat button with its caption, drawn rather than shipped as a file.
    QPixmap picture(40, 40);
    // A transparent fill lets the dialog's background show around the drawn button.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(QColor(90, 90, 90));
    p.setBrush(QColor(230, 230, 230));
    // With a 1-pixel pen the outline covers x 4 to 35 and y 10 to 29.
    p.drawRect(4, 10, 31, 19);
    p.setPen(QColor(255, 255, 255));
    // White top and left lines just inside the outline give the button a raised edge.
    p.drawLine(5, 11, 34, 11);
    p.drawLine(5, 11, 5, 28);
    p.setPen(QColor(20, 20, 20));
    // The letter is centred in the button's area.
    p.drawText(QRect(4, 10, 32, 20), Qt::AlignCenter, QStringLiteral("B"));
    return picture;
}

void fabout::setAddressOpener(bool (*opener)(const QString &))
{
    // Passing null puts back the desktop opener.
    g_opener = opener ? opener : desktopOpen;
}

void fabout::About(const QString &text, const QPixmap &picture)
{
    // The box shows CR-separated lines as lines.
    lblAbout->setText(BuildAboutText(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    // A null picture falls back to the library's drawn one.
    imgIcon->setPixmap(picture.isNull() ? libraryPicture() : picture);
    adjustSize();
    // Modeless, so the host keeps handling its own events while the box is open.
    setModal(false);
    show();
    raise();
}

void fabout::underline(QLabel *label, bool on)
{
    QFont f = label->font();
    f.setUnderline(on);
    label->setFont(f);
}

void fabout::openAndClose(const QString &address)
{
    // With delete-on-close, close only schedules the deletion, and the opener is a global, so the
    // call after it does not depend on the dialog.
    close();
    g_opener(address);
}

// Hovering a link underlines it and shows a pointing hand while the other link loses both.
// Hovering the frame or the text clears both underlines. A press on a link opens it and closes the
// box.
bool fabout::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseMove || type == QEvent::Enter) {
        if (watched == lblmailto || watched == lblweb) {
            auto *over = static_cast<QLabel *>(watched);
            QLabel *other = over == lblmailto ? lblweb : lblmailto;
            over->setCursor(Qt::PointingHandCursor);
            underline(over, true);
            other->unsetCursor();
            underline(other, false);
        } else {
            underline(lblmailto, false);
            underline(lblweb, false);
        }
    } else if (type == QEvent::MouseButtonPress && (watched == lblmailto || watched == lblweb)) {
        // The mail line gets the mailto: scheme in front; the web line's text is opened as it
        // stands.
        openAndClose(watched == lblmailto ? QStringLiteral("mailto:") + lblmailto->text() : lblweb->text());
        // The press is consumed, so the label sees no press once the box is closing.
        return true;
    }
    // Any other event, including the hover cases handled above, continues to the base filter.
    return QDialog::eventFilter(watched, event);
}
