/*
 * Implements the About dialog as a single instance held in g_about. form() creates and loads it on
 * first use, and closing it clears the pointer, so the next form() builds a new one while
 * WA_DeleteOnClose deletes the old one. About fills the text from EditorAboutText, sets the
 * picture, starts the self-close timer and beeps, then shows the box modeless, through an
 * installed test driver, or with exec. The two address labels behave as links through the event
 * filter, which underlines the label under the mouse and, on a press, closes the box and opens the
 * address.
 */
#include "tools/fabout.h"

#include "dialogs/basinputbox.h"
#include "state/state.h"
#include "platform/core/asker.h"
#include "tools/core/helptexts.h"
#include "tools/toolwindows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#ifndef KORVAN_VERSION_MAJOR
// These defaults apply only when the build does not define the version numbers.
#define KORVAN_VERSION_MAJOR 6
#endif
#ifndef KORVAN_VERSION_MINOR
#define KORVAN_VERSION_MINOR 0
#endif
#ifndef KORVAN_VERSION_PATCH
#define KORVAN_VERSION_PATCH 0
#endif

namespace {

// The box now loaded; null when none is.
fabout *g_about = nullptr;
// When set, a modal About calls this in place of exec.
std::function<void(fabout &)> g_driver;

// Shell-open results: success is any code from 33 up.
constexpr int kShellOpened = 42;
// openUrl only reports success or failure, so a failure always gives the missing-association text
// for code 31.
constexpr int kShellNoAssociation = 31;

// The program's picture: a page with the program's mark.
QPixmap programPicture()
{
    // Drawn afresh each time About is given a null picture.
    QPixmap picture(64, 64);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(250, 250, 240));
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.drawRoundedRect(8, 4, 48, 56, 4, 4);
    p.setPen(QPen(QColor(180, 180, 180), 1));
    // Draws four ruled lines, at y 36, 41, 46 and 51.
    for (int y = 36; y <= 52; y += 5) p.drawLine(16, y, 48, y);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(20);
    p.setFont(f);
    p.setPen(QColor(170, 30, 30));
    p.drawText(QRect(8, 6, 48, 28), Qt::AlignCenter, QStringLiteral("K6"));
    return picture;
}

// The text shows CR-separated lines as lines.
QString shownLines(QString text)
{
    // The label shows '\n' as a line break, so the CR separators from BuildAboutText are
    // converted.
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

}  // namespace

QString EditorAboutText(const QString &text)
{
    const EditorState &s = State();
    // An empty AppTitle falls back to the program's own name.
    const QString title = s.AppTitle.isEmpty() ? QStringLiteral("Korvan6") : s.AppTitle;
    return tools::BuildAboutText(text, title, KORVAN_VERSION_MAJOR, KORVAN_VERSION_MINOR, KORVAN_VERSION_PATCH,
                                 tools::ContactLines(s.RightsYears));
}

QString OpenAddress(QWidget *owner, const QString &target)
{
    Q_UNUSED(owner);
    const int code = QDesktopServices::openUrl(QUrl(target)) ? kShellOpened : kShellNoAssociation;
    return tools::ShellResultText(code);
}

fabout &fabout::form()
{
    // Only the first call after a close creates and loads a box; later calls return the same one.
    if (!g_about) {
        g_about = new fabout;
        g_about->Form_Load();
    }
    return *g_about;
}

bool fabout::isLoaded()
{
    return g_about != nullptr;
}

void fabout::unload()
{
    // close runs closeEvent, which clears g_about, and WA_DeleteOnClose then deletes the box.
    if (g_about) g_about->close();
}

void fabout::setModalDriver(std::function<void(fabout &)> driver)
{
    g_driver = std::move(driver);
}

fabout::fabout() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("fabout"));
    // Because the box is deleted when closed, each form() after a close builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    imgIcon = new QLabel(Frame1);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    lblAbout = new QLabel(Frame1);
    lblAbout->setObjectName(QStringLiteral("lblAbout"));
    lblAbout->setTextFormat(Qt::PlainText);
    lblmailto = new QLabel(Frame1);
    lblmailto->setObjectName(QStringLiteral("lblmailto"));
    lblweb = new QLabel(Frame1);
    lblweb->setObjectName(QStringLiteral("lblweb"));
    for (QLabel *l : {lblmailto, lblweb}) {
        l->setMouseTracking(true);
        l->setForegroundRole(QPalette::Link);
        // The filter gets mouse moves for the hover underline and presses for opening the address.
        l->installEventFilter(this);
    }
    Frame1->setMouseTracking(true);
    // Frame1 and lblAbout are also filtered, so moving off a link clears both underlines.
    Frame1->installEventFilter(this);
    lblAbout->setMouseTracking(true);
    lblAbout->installEventFilter(this);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &fabout::btnOK_Click);
    TimerHide = new QTimer(this);
    TimerHide->setObjectName(QStringLiteral("TimerHide"));
    // Interval 0 keeps About from starting the timer at all.
    TimerHide->setInterval(0);
    connect(TimerHide, &QTimer::timeout, this, &fabout::TimerHide_Timer);

    auto *mailSentence = new QLabel(tools::MakerMailSentence(), Frame1);
    auto *webSentence = new QLabel(tools::MakerWebSentence(), Frame1);
    auto *inner = new QGridLayout(Frame1);
    // The icon spans rows 0..5 of column 0, beside all the text rows.
    inner->addWidget(imgIcon, 0, 0, 6, 1);
    inner->addWidget(lblAbout, 0, 1);
    inner->addWidget(mailSentence, 1, 1);
    inner->addWidget(lblmailto, 2, 1);
    inner->addWidget(webSentence, 3, 1);
    inner->addWidget(lblweb, 4, 1);
    // Rows 1 and 3 hold the bottom-aligned sentences, which leaves space above each sentence and
    // keeps it next to its address.
    inner->setRowMinimumHeight(1, 28);
    inner->setRowMinimumHeight(3, 28);
    mailSentence->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    webSentence->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    inner->setColumnMinimumWidth(0, 72);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addWidget(btnOK, 0, Qt::AlignRight);
}

fabout::~fabout()
{
    // g_about is cleared only while it still points here, so deleting an older box never clears a
    // newer one.
    if (g_about == this) g_about = nullptr;
}

void fabout::Form_Load()
{
    setWindowTitle(QStringLiteral("About"));
    // The address texts are set once, when the box loads.
    lblmailto->setText(tools::MakerMailAddress());
    lblweb->setText(tools::MakerWebAddress());
    lblmailto->show();
    lblweb->show();
    adjustSize();
    CenterOnScreen(this);
    m_loaded = true;
}

int32_t fabout::Interval() const
{
    return TimerHide->interval();
}

void fabout::setInterval(int32_t milliseconds)
{
    // A negative value becomes 0, which turns the self-close off.
    TimerHide->setInterval(milliseconds > 0 ? milliseconds : 0);
}

void fabout::About(const QString &text, const QPixmap &picture)
{
    lblAbout->setText(shownLines(EditorAboutText(text)));
    imgIcon->setPixmap(picture.isNull() ? programPicture() : picture);
    adjustSize();
    CenterOnScreen(this);
    // The timer starts before the box is shown, so a modal exec also ends after Interval through
    // TimerHide_Timer.
    if (Interval() > 0) TimerHide->start();
    platform::beep();
    // Modeless returns at once and leaves the box on top.
    if (m_modeless) {
        setModal(false);
        show();
        SetTopMost(this);
        raise();
        return;
    }
    setModal(true);
    // The box stays shown for the driver to act on and close; About returns when the driver does.
    if (g_driver) {
        show();
        g_driver(*this);
        return;
    }
    // Blocks until the box is closed.
    exec();
}

void fabout::btnOK_Click()
{
    close();
}

void fabout::TimerHide_Timer()
{
    // Stopped first so the timeout fires only once.
    TimerHide->stop();
    close();
}

void fabout::underline(QLabel *label, bool on)
{
    QFont f = label->font();
    f.setUnderline(on);
    label->setFont(f);
}

void fabout::lblmailto_MouseDown()
{
    // The address is read before close, and the box is closed before the handler opens the
    // address; the returned failure text is not shown.
    const QString address = QStringLiteral("mailto:") + lblmailto->text();
    close();
    OpenAddress(nullptr, address);
}

void fabout::lblweb_MouseDown()
{
    const QString address = lblweb->text();
    close();
    OpenAddress(nullptr, address);
}

bool fabout::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseMove || type == QEvent::Enter) {
        if (watched == lblmailto || watched == lblweb) {
            QLabel *over = static_cast<QLabel *>(watched);
            // Entering one link resets the other link's cursor and underline, so at most one link
            // is marked.
            QLabel *other = over == lblmailto ? lblweb : lblmailto;
            SetHandCursor(over);
            underline(over, true);
            ResetCursor(other);
            underline(other, false);
        } else if (watched == Frame1 || watched == lblAbout) {
            underline(lblmailto, false);
            underline(lblweb, false);
        }
    } else if (type == QEvent::MouseButtonPress) {
        if (watched == lblmailto) {
            lblmailto_MouseDown();
            // The press is consumed, so the label does no further handling of it.
            return true;
        }
        if (watched == lblweb) {
            lblweb_MouseDown();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void fabout::closeEvent(QCloseEvent *event)
{
    // Stopping the timer keeps a pending timeout from closing the box a second time.
    m_loaded = false;
    TimerHide->stop();
    if (g_about == this) g_about = nullptr;
    QDialog::closeEvent(event);
}
