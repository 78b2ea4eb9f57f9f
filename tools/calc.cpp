/*
 * Calc is a single calculator tool window held in g_calc; form() makes and loads it, and it is
 * freed on close. Every button handler follows the same steps. It copies the editable readout's
 * text into m_engine with setReadout, runs the engine operation, shows any notice, redraws the
 * readout from the engine and returns focus to the hidden KeyTrap. Typed characters reach
 * pctKeyTrap_KeyPress through KeyTrap, which maps them with CalcKeyFor onto those same handlers.
 * The readout's focus-in and focus-out events rewrite its text in place.
 */
#include "tools/calc.h"

#include "dialogs/basinputbox.h"
#include "platform/core/asker.h"
#include "platform/core/runtimeerror.h"
#include "platform/widgets/keycodes.h"
#include "tools/core/valnumber.h"
#include "dialogs/windowcolours.h"
#include "tools/toolwindows.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <cmath>

namespace {

// The one live calculator, or null; form(), isLoaded and unload all work through it.
Calc *g_calc = nullptr;

const QString kCaption = QStringLiteral("Calculator");
// The Delete key yields no character, so KeyTrap passes it on as this code.
constexpr int kKeyDeleteChar = 127;

// The decimal separator of the number 1.5 written by the locale's rules.
QChar localeDecimalSeparator()
{
    // Formats a known value instead of querying the separator: a comma locale writes "1,5" and
    // gets a comma, and every other locale gets a point.
    return QLocale().toString(1.5, 'f', 1).contains(u',') ? QChar(u',') : QChar(u'.');
}

// Receives the calculator's keys; it has no look of its own.
class KeyTrap : public QWidget {
public:
    explicit KeyTrap(Calc *calc) : QWidget(calc), m_calc(calc)
    {
        setObjectName(QStringLiteral("pctKeyTrap"));
        // It holds the keyboard while the calculator is open: a screen reader names it.
        setAccessibleName(QStringLiteral("Calculator keys"));
        setFocusPolicy(Qt::StrongFocus);
        // One pixel in size, so it can hold focus without taking room in the grid.
        setFixedSize(1, 1);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const platform::keys::KeyStroke key = platform::keys::translate(*event);
        if (key.keyCode == platform::keys::vbKeyDelete) {
            m_calc->pctKeyTrap_KeyPress(kKeyDeleteChar);
            return;
        }
        // A stroke may carry several characters or none, and each one is handled as its own key
        // press.
        for (const QChar c : key.chars) m_calc->pctKeyTrap_KeyPress(c.unicode());
    }

private:
    Calc *m_calc;
};

}  // namespace

Calc &Calc::form()
{
    if (!g_calc) {
        g_calc = new Calc;
        g_calc->Form_Load();
    }
    return *g_calc;
}

bool Calc::isLoaded()
{
    return g_calc != nullptr;
}

void Calc::unload()
{
    if (g_calc) g_calc->close();
}

Calc::Calc() : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                                    Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("Calc"));
    setWindowTitle(kCaption);
    // With WA_DeleteOnClose, closing the window destroys it, and the destructor clears g_calc.
    setAttribute(Qt::WA_DeleteOnClose);

    lblReadout = new QLineEdit(QStringLiteral("0"), this);
    lblReadout->setAccessibleName(QStringLiteral("Result"));
    lblReadout->setObjectName(QStringLiteral("lblReadout"));
    lblReadout->setAlignment(Qt::AlignRight);
    lblReadout->installEventFilter(this);
    QFont readoutFont = lblReadout->font();
    readoutFont.setPointSizeF(readoutFont.pointSizeF() * 1.4);
    lblReadout->setFont(readoutFont);

    const auto button = [this](const QString &caption, const QString &name) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setFixedSize(46, 32);
        b->setAutoDefault(false);
        return b;
    };
    for (int d = 0; d < 10; ++d) {
        cmdNumber[d] = button(QString::number(d), QStringLiteral("cmdNumber%1").arg(d));
        connect(cmdNumber[d], &QPushButton::clicked, this, [this, d] { cmdNumber_Click(d); });
    }
    // One button per engine operator; the index passed to cmdOperator_Click is the engine's
    // operator index, and the caption comes from the engine.
    for (int i = 0; i < CalcEngine::OperatorCount; ++i) {
        cmdOperator[i] = button(CalcEngine::operatorCaption(i), QStringLiteral("cmdOperator%1").arg(i));
        connect(cmdOperator[i], &QPushButton::clicked, this, [this, i] { cmdOperator_Click(i); });
    }
    cmdDecimal = button(QStringLiteral("."), QStringLiteral("cmdDecimal"));
    cmdPercent = button(QStringLiteral("%"), QStringLiteral("cmdPercent"));
    cmdCancelEntry = button(QStringLiteral("CE"), QStringLiteral("cmdCancelEntry"));
    cmdCancel = button(QStringLiteral("C"), QStringLiteral("cmdCancel"));
    connect(cmdDecimal, &QPushButton::clicked, this, &Calc::cmdDecimal_Click);
    connect(cmdPercent, &QPushButton::clicked, this, &Calc::cmdPercent_Click);
    connect(cmdCancelEntry, &QPushButton::clicked, this, &Calc::cmdCancelEntry_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &Calc::cmdCancel_Click);
    pctKeyTrap = new KeyTrap(this);

    auto *grid = new QGridLayout(this);
    grid->setSpacing(4);
    grid->addWidget(lblReadout, 0, 0, 1, 5);
    // The digits are laid out as a keypad, with 7 8 9 on top and 0 under 1.
    const int rows[3][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) grid->addWidget(cmdNumber[rows[r][c]], r + 1, c);
    grid->addWidget(cmdNumber[0], 4, 0);
    grid->addWidget(cmdDecimal, 4, 1);
    grid->addWidget(cmdOperator[CalcEngine::Equals], 4, 2);
    grid->addWidget(cmdOperator[CalcEngine::Divide], 1, 3);
    grid->addWidget(cmdOperator[CalcEngine::Times], 2, 3);
    grid->addWidget(cmdOperator[CalcEngine::Minus], 3, 3);
    grid->addWidget(cmdOperator[CalcEngine::Plus], 4, 3);
    grid->addWidget(cmdCancel, 1, 4);
    grid->addWidget(cmdCancelEntry, 2, 4);
    grid->addWidget(cmdPercent, 3, 4);
    grid->addWidget(pctKeyTrap, 4, 4, Qt::AlignBottom | Qt::AlignRight);
    // SetFixedSize makes the window keep the layout's size hint, so the user cannot resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
}

Calc::~Calc()
{
    if (g_calc == this) g_calc = nullptr;
}

void Calc::Form_Load()
{
    m_loaded = true;
    RestoreForm();
    ApplyColours(this);
    // The engine is rebuilt with the locale's separator, and the decimal button's caption is set
    // to match it.
    m_engine = CalcEngine(localeDecimalSeparator());
    cmdDecimal->setText(QString(m_engine.decimalSeparator()));
    showReadout();
    // Gives the key trap focus straight away, so typing works as soon as the window appears.
    backToKeyTrap();
}

void Calc::RestoreForm()
{
    PlaceToolWindow(this, false);
    show();
    SetTopMost(this);
    raise();
}

void Calc::showReadout()
{
    lblReadout->setText(m_engine.readout());
}

void Calc::showNotice(const CalcEngine::Notice &notice)
{
    // A None notice shows nothing; the other kinds show a message box captioned "Calculator".
    switch (notice.kind) {
    case CalcEngine::Notice::Kind::None: return;
    case CalcEngine::Notice::Kind::Information: ShowMsgBox(notice.text, platform::MsgKind::Information, kCaption); break;
    case CalcEngine::Notice::Kind::Error: ShowMsgBox(notice.text, platform::MsgKind::Error, kCaption); break;
    }
}

void Calc::backToKeyTrap()
{
    // A hidden window, such as one hidden by Esc, is not given focus back.
    if (isVisible()) pctKeyTrap->setFocus();
}

void Calc::cmdNumber_Click(int index)
{
    // Reading the readout first keeps any digits typed straight into it as part of the
    // calculation.
    m_engine.setReadout(lblReadout->text());
    m_engine.digit(index);
    showReadout();
    backToKeyTrap();
}

void Calc::cmdOperator_Click(int index)
{
    m_engine.setReadout(lblReadout->text());
    const CalcEngine::Notice notice = m_engine.operatorKey(index);
    // The message comes first; the readout shows the kept accumulator after it.
    showNotice(notice);
    showReadout();
    backToKeyTrap();
}

void Calc::cmdDecimal_Click()
{
    m_engine.setReadout(lblReadout->text());
    m_engine.decimalPoint();
    showReadout();
    backToKeyTrap();
}

void Calc::cmdPercent_Click()
{
    m_engine.setReadout(lblReadout->text());
    showNotice(m_engine.percent());
    showReadout();
    backToKeyTrap();
}

void Calc::cmdCancelEntry_Click()
{
    // Cancel handlers do not read the readout first; the engine's state alone decides what is
    // shown.
    m_engine.cancelEntry();
    showReadout();
    backToKeyTrap();
}

void Calc::cmdCancel_Click()
{
    m_engine.cancel();
    showReadout();
    backToKeyTrap();
}

void Calc::pctKeyTrap_KeyPress(int keyAscii)
{
    // Each key kind calls the same handler as its button, so keys and clicks share one path. A
    // Beep result only beeps.
    const CalcKeyAction action = CalcKeyFor(keyAscii);
    using K = CalcKeyAction::Kind;
    switch (action.kind) {
    case K::Digit: cmdNumber_Click(action.index); break;
    case K::Operator: cmdOperator_Click(action.index); break;
    case K::DecimalPoint: cmdDecimal_Click(); break;
    case K::Percent: cmdPercent_Click(); break;
    case K::CancelEntry: cmdCancelEntry_Click(); break;
    case K::Cancel: cmdCancel_Click(); break;
    case K::Hide: hide(); break;
    case K::Beep: platform::beep(); break;
    }
}

void Calc::lblReadout_GotFocus()
{
    const QString text = lblReadout->text();
    // Text that already contains a comma or a point is left as it is.
    if (text.contains(u',') || text.contains(u'.')) return;
    try {
        const double value = tools::LeadingNumber(text);
        // Magnitudes of 1e15 or more keep their text. Smaller values are rounded and rewritten by
        // the locale with no decimals, so 42 stays "42".
        if (std::fabs(value) < 1e15) lblReadout->setText(QLocale().toString(std::round(value), 'f', 0));
    } catch (const platform::RuntimeError &) {
        // A readout beyond any number stays as it is.
    }
}

void Calc::lblReadout_LostFocus()
{
    bool ok = false;
    // Only text that the locale reads as a number is rewritten through the engine's formatting.
    const double value = QLocale().toDouble(lblReadout->text(), &ok);
    if (!ok) return;
    try {
        lblReadout->setText(m_engine.numberText(value));
    } catch (const platform::RuntimeError &) {
        // Text that is no number stays as typed.
    }
}

bool Calc::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblReadout) {
        switch (event->type()) {
        case QEvent::FocusIn: lblReadout_GotFocus(); break;
        case QEvent::FocusOut: lblReadout_LostFocus(); break;
        case QEvent::KeyPress:
            // Esc in the readout hides the window, and the event is consumed before the line edit
            // sees it.
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
                hide();
                return true;
            }
            break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Calc::closeEvent(QCloseEvent *event)
{
    // Cleared before the base handler runs, so a later form() call builds a fresh calculator.
    m_loaded = false;
    if (g_calc == this) g_calc = nullptr;
    QWidget::closeEvent(event);
}
