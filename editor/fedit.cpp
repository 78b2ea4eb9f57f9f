// The main window: its controls, its start and its changed-file caption.
#include "editor/fedit.h"

#include "editor/formatcommands.h"
#include "state/state.h"
#include "editor/toolbar.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace {

// The one main window of the run, known to the procedures that drive it.
FEdit *g_mainForm = nullptr;

// The autosave timer ticks once a minute; its handler saves on every third tick.
constexpr int kAutoSaveTickMs = 60000;

}  // namespace

// The reference is valid only between the constructor and the destructor; code that may run
// outside that time asks HasMainForm first.
FEdit &MainForm()
{
    Q_ASSERT(g_mainForm);
    return *g_mainForm;
}

bool HasMainForm()
{
    return g_mainForm != nullptr;
}

FEdit::FEdit(QWidget *parent) : QMainWindow(parent)
{
    // Only one window may exist at once. It registers itself before building anything, so code run
    // while the controls and menus are built can already reach MainForm().
    Q_ASSERT(!g_mainForm);
    g_mainForm = this;
    // The controls come first, because the menus and the handler connections use them.
    createControls();
    createMenus();
    connectRichWindows();
    connectTypingHandlers();
}

FEdit::~FEdit()
{
    g_mainForm = nullptr;
}

void FEdit::createControls()
{
    // Every control is a child of this central widget, so all of them are destroyed together with
    // the window.
    auto *form = new QWidget(this);
    form->setObjectName(QStringLiteral("FEdit"));
    setCentralWidget(form);

    picTool = new QWidget(form);
    picTool->setObjectName(QStringLiteral("picTool"));
    picTool->setAutoFillBackground(true);
    picUcTool = new QWidget(picTool);
    picUcTool->setObjectName(QStringLiteral("picUcTool"));

    const auto label = [form](const char *name, const QString &caption) {
        auto *l = new QLabel(caption, form);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    const auto check = [form](const char *name, const QString &caption) {
        auto *c = new QCheckBox(caption, form);
        c->setObjectName(QLatin1String(name));
        c->setFocusPolicy(Qt::NoFocus);
        c->hide();
        return c;
    };
    // The check boxes stay hidden and take no focus, so clicking them leaves the keyboard in the
    // editing window.
    Labcar = label("Labcar", QString());
    lblRows = label("lblRows", QString());
    lblRows->hide();
    chkRO = check("chkRO", QStringLiteral("&READ-ONLY"));
    chkCanc = check("chkCanc", QStringLiteral("&CANC"));
    chkInsert = check("chkInsert", QStringLiteral("&INS"));
    Labmod = label("Labmod", QStringLiteral("TEXT "));

    // Only WinTxt[0] stays visible: the window starts on slot 0 in TEXT mode.
    for (int i = 0; i < 2; ++i) {
        WinTxt[i] = new platform::TextBox(form);
        WinTxt[i]->setObjectName(QStringLiteral("WinTxt%1").arg(i));
        WinBin[i] = new platform::RichTextBox(form);
        WinBin[i]->setObjectName(QStringLiteral("WinBin%1").arg(i));
        // Named for screen readers by the file slot they show.
        WinTxt[i]->setAccessibleName(QStringLiteral("File %1").arg(i + 1));
        WinBin[i]->setAccessibleName(QStringLiteral("File %1").arg(i + 1));
        WinBin[i]->hide();
    }
    WinTxt[1]->hide();
    txtRTF = new platform::RichTextBox(form);
    txtRTF->setObjectName(QStringLiteral("txtRTF"));
    txtRTF->hide();
    txtSupp = new platform::TextBox(form);
    txtSupp->setObjectName(QStringLiteral("txtSupp"));
    txtSupp->hide();

    Lablof = label("Lablof", QString());
    LabMsg = label("LabMsg", QString());
    LabMsg->hide();
    btnBack = new QPushButton(QStringLiteral("<<"), form);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    lblCode = label("lblCode", QString());
    lblCode->setAlignment(Qt::AlignCenter);
    btnNext = new QPushButton(QStringLiteral(">>"), form);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    lblGoTo = label("lblGoTo", QStringLiteral(" Goto..."));
    txtBlockNum = new QLineEdit(form);
    txtBlockNum->setObjectName(QStringLiteral("txtBlockNum"));
    txtBlockNum->setToolTip(QStringLiteral("Press Enter to go to the specified position"));
    Labperc = label("Labperc", QString());
    // The block controls stay hidden until a file is shown in blocks.
    for (QWidget *w : std::initializer_list<QWidget *>{btnBack, btnNext, lblGoTo, txtBlockNum,
                                                       Labperc, lblCode})
        w->hide();

    // The timer is made but not started; Form_Load starts it only when the settings ask for
    // autosave.
    TmAutoSave = new QTimer(this);
    TmAutoSave->setObjectName(QStringLiteral("TmAutoSave"));
    TmAutoSave->setInterval(kAutoSaveTickMs);

    applyDesignSizes();
}

void FEdit::Form_Load()
{
    EditorState &s = State();
    PlaceTopRow();
    setWindowTitle(s.AppTitle + QStringLiteral(" - [1]"));
    setLabelCaption(Labcar, QStringLiteral(" CAR= 0"));
    setLabelCaption(Lablof, QStringLiteral(" LOF= 0"));
    // lblRows is put just right of Labcar, whose width is known only once its caption is set.
    lblRows->move(Labcar->x() + Labcar->width(), lblRows->y());

    const SettingsRecord &record = s.Settings.record;
    s.TabSpaces = record.tabWidth;
    if (record.autoSave) TmAutoSave->start();
    // The item is checked before its click handler runs, as if the user had chosen it.
    if (record.toolbarVisible) {
        mnuToolbar->setChecked(true);
        mnuToolbar_Click();
    } else {
        picUcTool->hide();
    }

    // Both slots start in TEXT mode, and the View menu's first mode item is checked to match.
    s.FileMode[0] = s.FileMode[1] = ModeText;
    mnuMode[0]->setChecked(true);

    mnuSavas->setText(QStringLiteral("Sa&ve as...\tALT+A"));
    mnuBlockNext->setText(QStringLiteral("Next &Block\tCTRL+PgDn"));
    mnuBlockPrev->setText(QStringLiteral("&Previous Block\tCTRL+PgUp"));
    mnuSenCase->setText(QStringLiteral("Sentence Case\tCTRL+SHIFT+S"));
    mnuCapCase->setText(QStringLiteral("Capitalize\tCTRL+SHIFT+C"));
    SetMainFormColors();
    // The format commands are connected last, once the menus' captions and the colours are in
    // place.
    ConnectFormatCommands(*this);
}

// The caption is rewritten from the slot given, not from the current one: for "Ed", slot 0 and
// "a.txt", a change gives "Ed - [1] a.txt*".
void FEdit::setFlagChanged(int slot, bool value)
{
    m_flagChanged[slot] = value;
    rewriteCaption(slot);
}

void FEdit::rewriteCaption(int slot)
{
    const EditorState &s = State();
    QString caption =
        s.AppTitle + QStringLiteral(" - [%1] ").arg(slot + 1) + s.FileName[slot];
    // The mark goes on whatever the name holds: a "*" in a file name is no change mark.
    if (m_flagChanged[slot]) caption += QLatin1Char('*');
    setWindowTitle(caption);
}

QWidget *FEdit::currentWindow() const
{
    const EditorState &s = State();
    // The casts give both branches one type, since the two window classes differ.
    return s.isRich(s.CurFile) ? static_cast<QWidget *>(WinBin[s.CurFile])
                               : static_cast<QWidget *>(WinTxt[s.CurFile]);
}

QString FEdit::currentText() const
{
    const EditorState &s = State();
    return s.isRich(s.CurFile) ? WinBin[s.CurFile]->Text() : WinTxt[s.CurFile]->Text();
}

void FEdit::setToolEnabled(int index, bool on)
{
    // Before a toolbar is installed the call does nothing.
    if (m_toolbar) m_toolbar->setEnabled(index, on);
}

void FEdit::closeEvent(QCloseEvent *event)
{
    // The window closes only when QueryUnload agrees; until an exit is connected the entry always
    // agrees.
    if (Commands.QueryUnload(UnloadMode::CloseBox))
        event->accept();
    else
        event->ignore();
}
