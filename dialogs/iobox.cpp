/*
 * Builds one dialog that serves either as a message box or as an input box, as chosen by the
 * IoboxProps made from the question. The constructor builds both panels hidden, loadInputBox or
 * loadMessageBox shows one of them and its needed controls, and fitToContents sizes the window.
 * Buttons, Esc and closing record an answer in m_state, and finish ends the dialog with that
 * answer as its result code; answer() turns the state into an Answer. The static helpers share a
 * single IoboxProps across all boxes through props().
 */
#include "dialogs/iobox.h"

#include "dialogs/basinputbox.h"
#include "dialogs/core/patterncodes.h"
#include "dialogs/twips.h"
#include "platform/core/runtimeerror.h"
#include "platform/widgets/keycodes.h"
#include "platform/widgets/palettecolor.h"
#include "dialogs/windowcolours.h"

#include <QApplication>
#include <QCheckBox>
#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QKeySequence>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int IconSize = 32;
constexpr int ButtonWidth = 88;
// The message text area is 240 to 480 pixels wide and at most 340 high before it scrolls.
constexpr int TextMinWidth = 240;
constexpr int TextMaxWidth = 480;
constexpr int TextMaxHeight = 340;

// The captions are also how answerMessage tells the answer, and the "&" marks the letter
// keyPressEvent accepts without Alt.
const QString OkCaption = QStringLiteral("&OK");
const QString YesCaption = QStringLiteral("&Yes");
const QString NoCaption = QStringLiteral("&No");

// Line ends as the text widgets show them: CR LF and a lone CR become one break each.
QString displayText(QString text)
{
    // CR LF is replaced first; otherwise its CR and LF would become two breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// The message area just big enough for its text, scrolling beyond a sensible size.
void sizeToText(QTextEdit *area)
{
    // Measured on a document of its own: the area's document follows the area's current width.
    area->ensurePolished();
    QTextDocument measure;
    measure.setDefaultFont(area->font());
    measure.setDocumentMargin(area->document()->documentMargin());
    measure.setPlainText(area->toPlainText());
    // Measured at the widest allowed width to find the longest line's natural width; 2 pixels of
    // slack are added and the result clamped, so an ideal width of 150.3 becomes 153 and then 240.
    measure.setTextWidth(TextMaxWidth);
    const int width = std::clamp(static_cast<int>(std::ceil(measure.idealWidth())) + 2,
                                 TextMinWidth, TextMaxWidth);
    // The height is measured at the final width; text taller than 340 is cut to 340 and room for a
    // vertical scroll bar is added to the width.
    measure.setTextWidth(width);
    int height = static_cast<int>(std::ceil(measure.size().height()));
    int scrollBar = 0;
    if (height > TextMaxHeight) {
        height = TextMaxHeight;
        scrollBar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    }
    // The frame is added on both sides of each dimension.
    const int frame = 2 * area->frameWidth();
    area->setFixedSize(width + scrollBar + frame, height + frame);
}

QPushButton *makeButton(const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setMinimumWidth(ButtonWidth);
    // Every button starts hidden; the load functions show the ones a box needs.
    b->hide();
    return b;
}

}  // namespace

Iobox::Iobox(const platform::Question &question, QWidget *owner)
    : QDialog(owner), m_state(IoboxProps::FromQuestion(question))
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(m_state.Title);
    buildControls();
    if (m_state.BoxType == IoboxProps::InputBox)
        loadInputBox(question.defaultText);
    else
        loadMessageBox();
    fitToContents();
}

void Iobox::fitToContents()
{
    // Showing and hiding controls only posts layout requests; the size must be right before the
    // box is placed and shown.
    const QList<QWidget *> controls = findChildren<QWidget *>();
    // Every child's size hint is marked stale and every layout invalidated before the top layout
    // is activated, so adjustSize works from the current visibility.
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) (*it)->updateGeometry();
    for (QLayout *l : findChildren<QLayout *>()) l->invalidate();
    layout()->activate();
    adjustSize();
}

IoboxProps &Iobox::props()
{
    // Created on first use and shared by every call of the static helpers.
    static IoboxProps persistent;
    return persistent;
}

QString Iobox::AnsiToUnicode(const QString &text, bool encode)
{
    return props().AnsiToUnicode(text, encode);
}

QString Iobox::UnicodeToAnsi(const QString &text, bool decode)
{
    return props().UnicodeToAnsi(text, decode);
}

QString Iobox::Decodify(const QString &text, const QString &title)
{
    try {
        // On failure the error is shown under the given title and an empty text is returned.
        return patterncodes::decodify(text);
    } catch (const platform::RuntimeError &e) {
        ShowMsgBox(e.text(), MsgKind::Error, title, true);
        return {};
    }
}

QString Iobox::Readable(const QString &text) { return patterncodes::readable(text); }

void Iobox::buildControls()
{
    // Message side: the text on the window colour, the buttons in a strip below.
    m_messagePanel = new QWidget(this);
    auto *textArea = new QWidget(m_messagePanel);
    // The text area paints its own background so the icon and text sit on the window colour.
    textArea->setBackgroundRole(QPalette::Base);
    textArea->setAutoFillBackground(true);

    imgIcon = new QLabel(textArea);
    imgIcon->setFixedSize(IconSize, IconSize);
    imgIcon->hide();

    mLabel = new QTextEdit(textArea);
    mLabel->setReadOnly(true);
    mLabel->setAcceptRichText(false);
    mLabel->setFrameShape(QFrame::NoFrame);
    // Wraps even inside long words and never scrolls sideways; sizeToText then fixes the size.
    mLabel->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    mLabel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mLabel->setFocusPolicy(Qt::ClickFocus);
    mLabel->setAccessibleName(QStringLiteral("Message"));
    // The text takes the colours of the other windows.
    platform::setPaletteColor(*textArea, QPalette::Base, BackColour(OtherWindowBackground));
    QPalette labelColours = mLabel->palette();
    labelColours.setColor(QPalette::Base, BackColour(OtherWindowBackground));
    labelColours.setColor(QPalette::Text, ForeColour(OtherWindowBackground));
    mLabel->setPalette(labelColours);
    mLabel->hide();

    // The List kind's area: no wrapping and a fixed minimum size, with keys filtered by
    // eventFilter.
    txtfindf = new QTextEdit(textArea);
    txtfindf->setReadOnly(true);
    txtfindf->setAcceptRichText(false);
    txtfindf->setLineWrapMode(QTextEdit::NoWrap);
    txtfindf->setAccessibleName(QStringLiteral("Message"));
    txtfindf->setMinimumSize(560, 320);
    txtfindf->installEventFilter(this);
    txtfindf->hide();

    auto *textLayout = new QHBoxLayout(textArea);
    textLayout->setContentsMargins(16, 16, 16, 16);
    textLayout->setSpacing(14);
    textLayout->addWidget(imgIcon, 0, Qt::AlignTop);
    textLayout->addWidget(mLabel, 1);
    textLayout->addWidget(txtfindf, 1);

    m_buttonStrip = new QWidget(m_messagePanel);
    mOK1 = makeButton(OkCaption, m_buttonStrip);
    mOK2 = makeButton(OkCaption, m_buttonStrip);
    mCancel = makeButton(QStringLiteral("Cancel"), m_buttonStrip);
    connect(mOK1, &QPushButton::clicked, this, &Iobox::mOK1_Click);
    connect(mOK2, &QPushButton::clicked, this, &Iobox::mOK2_Click);
    connect(mCancel, &QPushButton::clicked, this, &Iobox::mCancel_Click);

    auto *buttons = new QHBoxLayout(m_buttonStrip);
    buttons->setContentsMargins(12, 10, 12, 10);
    buttons->addStretch();
    buttons->addWidget(mOK1);
    buttons->addWidget(mOK2);
    buttons->addWidget(mCancel);
    buttons->addStretch();

    auto *messageLayout = new QVBoxLayout(m_messagePanel);
    messageLayout->setContentsMargins(0, 0, 0, 0);
    messageLayout->setSpacing(0);
    messageLayout->addWidget(textArea);
    messageLayout->addWidget(m_buttonStrip);
    m_messagePanel->hide();

    // Input side: prompt and buttons side by side, the options, the field across the bottom.
    m_inputPanel = new QWidget(this);
    iLabel = new QLabel(m_inputPanel);
    iLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    iLabel->setMinimumWidth(280);
    iLabel->hide();
    iText = new QLineEdit(m_inputPanel);
    iLabel->setBuddy(iText);  // the prompt names the field for screen readers
    iText->installEventFilter(this);
    iText->hide();
    iOK = makeButton(OkCaption, m_inputPanel);
    iCancel = makeButton(QStringLiteral("Cancel"), m_inputPanel);
    connect(iOK, &QPushButton::clicked, this, &Iobox::iOK_Click);
    connect(iCancel, &QPushButton::clicked, this, &Iobox::iCancel_Click);

    chkVerify = new QCheckBox(QStringLiteral("Ask To &Confirm"), m_inputPanel);
    chkCase = new QCheckBox(QStringLiteral("&Match Case"), m_inputPanel);
    opt16bit = new QRadioButton(QStringLiteral("&ANSI"), m_inputPanel);
    opt32bit = new QRadioButton(QStringLiteral("&Unicode"), m_inputPanel);
    for (QWidget *w : {static_cast<QWidget *>(chkVerify), static_cast<QWidget *>(chkCase),
                       static_cast<QWidget *>(opt16bit), static_cast<QWidget *>(opt32bit)})
        w->hide();
    connect(chkVerify, &QCheckBox::clicked, this, &Iobox::chkVerify_Click);
    connect(chkCase, &QCheckBox::clicked, this, &Iobox::chkCase_Click);
    connect(opt16bit, &QRadioButton::clicked, this, &Iobox::opt16bit_Click);
    connect(opt32bit, &QRadioButton::clicked, this, &Iobox::opt32bit_Click);

    auto *checks = new QVBoxLayout;
    checks->addWidget(chkVerify);
    checks->addWidget(chkCase);
    auto *options = new QVBoxLayout;
    options->addWidget(opt16bit);
    options->addWidget(opt32bit);
    auto *choices = new QHBoxLayout;
    choices->addLayout(checks);
    choices->addSpacing(24);
    choices->addLayout(options);
    choices->addStretch();

    auto *inputButtons = new QVBoxLayout;
    inputButtons->addWidget(iOK);
    inputButtons->addWidget(iCancel);
    inputButtons->addStretch();

    auto *promptSide = new QVBoxLayout;
    promptSide->addWidget(iLabel);
    promptSide->addLayout(choices);
    promptSide->addStretch();

    auto *inputLayout = new QGridLayout(m_inputPanel);
    inputLayout->setContentsMargins(14, 14, 14, 14);
    inputLayout->setHorizontalSpacing(16);
    inputLayout->addLayout(promptSide, 0, 0);
    inputLayout->addLayout(inputButtons, 0, 1);
    inputLayout->addWidget(iText, 1, 0, 1, 2);
    m_inputPanel->hide();

    // The controls answer to their names, as the form's design gives them.
    const std::pair<QWidget *, const char *> names[] = {
        {mLabel, "mLabel"}, {imgIcon, "imgIcon"}, {mOK1, "mOK1"}, {mOK2, "mOK2"},
        {mCancel, "mCancel"}, {txtfindf, "txtfindf"}, {iLabel, "iLabel"}, {iText, "iText"},
        {iOK, "iOK"}, {iCancel, "iCancel"}, {chkVerify, "chkVerify"}, {chkCase, "chkCase"},
        {opt16bit, "opt16bit"}, {opt32bit, "opt32bit"}};
    // Each control gets its form name as object name so it can be found by name.
    for (const auto &[widget, name] : names) widget->setObjectName(QLatin1String(name));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The dialog follows the layout's size, so the hidden panel takes no space.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_messagePanel);
    layout->addWidget(m_inputPanel);
}

void Iobox::loadInputBox(const QString &field)
{
    m_inputPanel->show();
    // A value of 1 shows the box and checks it; any other value hides it.
    chkVerify->setVisible(m_state.Verify == 1);
    chkVerify->setChecked(m_state.Verify == 1);
    chkCase->setVisible(m_state.Casesv == 1);
    chkCase->setChecked(m_state.Casesv == 1);
    // The pattern's options; its data side already ran when the question was made.
    if (m_state.Binary == 1 || m_state.Binary == 2) {
        opt16bit->show();
        opt32bit->show();
        (m_state.Binary == 1 ? opt16bit : opt32bit)->setChecked(true);
        if (m_state.Binary == 2) {
            chkCase->setChecked(true);
            chkCase->setEnabled(false);
        }
    }
    iLabel->setText(displayText(m_state.Prompt));
    iLabel->show();
    iText->setText(field);
    iText->selectAll();
    iText->show();
    // OK is the default button, so Enter in the field answers OK.
    iOK->setDefault(true);
    iOK->show();
    iCancel->show();
    iText->setFocus();
}

void Iobox::loadMessageBox()
{
    m_messagePanel->show();
    const auto kind = static_cast<MsgKind>(m_state.MsgType);
    // SP_CustomBase stands for no icon; kinds without a case here, List among them, show none.
    QStyle::StandardPixmap icon = QStyle::SP_CustomBase;
    switch (kind) {
    case MsgKind::Information:
    case MsgKind::SmallInformation: icon = QStyle::SP_MessageBoxInformation; break;
    case MsgKind::Warning:
    case MsgKind::OkCancel: icon = QStyle::SP_MessageBoxWarning; break;
    case MsgKind::Error: icon = QStyle::SP_MessageBoxCritical; break;
    case MsgKind::YesNoCancel: icon = QStyle::SP_MessageBoxQuestion; break;
    default: break;
    }
    if (icon != QStyle::SP_CustomBase) {
        imgIcon->setPixmap(style()->standardIcon(icon, nullptr, this).pixmap(IconSize, IconSize));
        imgIcon->show();
    }
    // OkCancel shows mOK1 as OK with Cancel; YesNoCancel relabels mOK1 as Yes and shows mOK2 as No
    // beside Cancel; List shows no button; any other kind shows only mOK2 as OK.
    if (kind == MsgKind::OkCancel || kind == MsgKind::YesNoCancel) {
        mOK1->show();
        mCancel->show();
        if (kind == MsgKind::YesNoCancel) {
            mOK1->setText(YesCaption);
            mOK2->setText(NoCaption);
            mOK2->show();
        }
        mOK1->setFocus();
    } else if (kind != MsgKind::List) {
        // The OK kinds; an unknown kind still gets a button to answer with.
        mOK2->show();
        mOK2->setFocus();
    }
    if (kind == MsgKind::SmallInformation) {
        QFont small(QStringLiteral("Tahoma"), 8);
        small.setBold(false);
        mLabel->setFont(small);
    }
    // The list has no buttons at all: no empty strip below it either.
    m_buttonStrip->setVisible(kind != MsgKind::List);
    const QString text = displayText(m_state.Msgtext);
    // A list goes into the scrollable, unwrapped txtfindf; every other kind into mLabel sized to
    // its text.
    if (kind == MsgKind::List) {
        txtfindf->setPlainText(text);
        txtfindf->show();
        txtfindf->setFocus();
    } else {
        mLabel->setPlainText(text);
        sizeToText(mLabel);
        mLabel->show();
    }
}

void Iobox::placeOnScreen(QWidget *mainWindow)
{
    // Sized first, since the placement below uses the window's size.
    fitToContents();
    // With Verify 1 the box reopens at its stored position in twips, kept on screen; otherwise it
    // is centred on the main window, or on the screen after the main window is restored when it is
    // minimised or absent.
    if (m_state.Verify == 1) {
        move(twipsToPixelsX(m_state.pLeft), twipsToPixelsY(m_state.pTop));
        KeepOnScreen(this);
    } else if (mainWindow && !mainWindow->isMinimized()) {
        CenterOnOwner(this, mainWindow);
    } else {
        if (mainWindow) mainWindow->showNormal();
        CenterOnScreen(this);
    }
}

platform::Answer Iobox::answer() const
{
    return m_state.ToAnswer(iText->text(), chkVerify->isChecked(), chkCase->isChecked());
}

void Iobox::mOK1_Click() { answerMessage(mOK1); }
void Iobox::mOK2_Click() { answerMessage(mOK2); }

void Iobox::mCancel_Click()
{
    m_state.SetTagged(MsgAnswer::Cancel);
    finish();
}

void Iobox::answerMessage(QPushButton *button)
{
    // The caption decides: mOK1 shows OK in an OkCancel box, so it answers Ok there and Yes only
    // in a YesNoCancel box.
    const QString caption = button->text();
    if (caption == OkCaption) {
        m_state.SetTagged(MsgAnswer::Ok);
    } else {
        m_state.SetTagged(caption == YesCaption ? MsgAnswer::Yes : MsgAnswer::No);
        // Yes and No store the position when Verify is nonzero; placeOnScreen reuses it when
        // Verify is 1.
        if (m_state.Verify != 0) rememberPosition();
    }
    finish();
}

void Iobox::rememberPosition()
{
    // The frame position includes the title bar, converted to twips for storage.
    m_state.pLeft = pixelsToTwipsX(frameGeometry().x());
    m_state.pTop = pixelsToTwipsY(frameGeometry().y());
}

void Iobox::iOK_Click()
{
    m_state.InputOk(iText->text(), chkVerify->isChecked(), chkCase->isChecked());
    finish();
}

void Iobox::iCancel_Click()
{
    m_state.InputCancel();
    // Cleared so answer() reads an empty field after a cancel.
    iText->clear();
    finish();
}

void Iobox::reject()
{
    // Closing the window cancels an input box like its button; a message box answers Cancel even
    // when it shows no Cancel button.
    if (m_state.BoxType == IoboxProps::InputBox) {
        iCancel_Click();
    } else {
        m_state.SetTagged(MsgAnswer::Cancel);
        finish();
    }
}

void Iobox::chkVerify_Click() { focusInputField(); }
void Iobox::chkCase_Click() { focusInputField(); }

void Iobox::opt16bit_Click()
{
    // Converts the field's text through SelectAnsi; a Match Case box locked by Unicode is unlocked
    // and unchecked.
    iText->setText(m_state.SelectAnsi(iText->text()));
    if (!chkCase->isEnabled()) {
        chkCase->setChecked(false);
        chkCase->setEnabled(true);
    }
    focusInputField();
}

void Iobox::opt32bit_Click()
{
    iText->setText(m_state.SelectUnicode(iText->text()));
    // A 16-bit pattern is always matched exactly.
    chkCase->setChecked(true);
    chkCase->setEnabled(false);
    focusInputField();
}

void Iobox::focusInputField()
{
    if (iText->isVisible()) iText->setFocus();
}

// The result code is the tagged answer as an int, so exec() returns the answer.
void Iobox::finish() { done(platform::toInt(m_state.TaggedAnswer())); }

bool Iobox::filterInputKey(QKeyEvent *event)
{
    namespace keys = platform::keys;
    const keys::KeyStroke stroke = keys::translate(*event);
    // Keys the dialog or the field handles themselves are no typed characters.
    switch (stroke.keyCode) {
    case keys::vbKeyReturn:
    case keys::vbKeyEscape:
    case keys::vbKeyTab:
    case keys::vbKeyDelete:
        return false;
    default: break;
    }
    // The first typed character decides; keys with no character pass, and characters AcceptsKey
    // refuses are dropped with a beep.
    const int keyAscii = stroke.chars.isEmpty() ? 0 : stroke.chars.front().unicode();
    if (keyAscii == 0 || m_state.AcceptsKey(keyAscii)) return false;
    platform::beep();
    return true;
}

bool Iobox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == iText) {
        if (event->type() == QEvent::KeyPress) return filterInputKey(static_cast<QKeyEvent *>(event));
        // Focus selects all, so typing replaces the whole field.
        if (event->type() == QEvent::FocusIn) iText->selectAll();
    } else if (watched == txtfindf && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            m_state.SetTagged(MsgAnswer::Ok);
            finish();
            return true;
        }
        // The list is only looked at: every typed key is dropped, moving around still works.
        return !key->text().isEmpty();
    }
    return QDialog::eventFilter(watched, event);
}

void Iobox::keyPressEvent(QKeyEvent *event)
{
    // In a message box the letters of the buttons answer without Alt, as in the system's boxes.
    if (m_state.BoxType != IoboxProps::InputBox
        && (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier) {
        for (QPushButton *button : {mOK1, mOK2, mCancel}) {
            const QKeySequence letter = QKeySequence::mnemonic(button->text());
            if (button->isVisible() && button->isEnabled() && !letter.isEmpty()
                && letter[0].key() == Qt::Key(event->key())) {
                button->click();
                return;
            }
        }
    }
    // Only a bare Esc is handled here; any other key goes to QDialog.
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) {
        QDialog::keyPressEvent(event);
        return;
    }
    // An input box cancels, a box with a Cancel button answers Cancel and a list answers Ok.
    if (m_state.BoxType == IoboxProps::InputBox) {
        iCancel_Click();
    } else if (mCancel->isVisible()) {
        mCancel_Click();
    } else if (m_state.MsgType == platform::toInt(MsgKind::List)) {
        m_state.SetTagged(MsgAnswer::Ok);
        finish();
    }
    // The OK-only kinds have no Esc button: the key does nothing.
}

void Iobox::enterEvent(QEnterEvent *event)
{
    // A busy pointer left by a long operation must not hang over the question.
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    QDialog::enterEvent(event);
}
