/*
 * Runs the colour options dialog, which edits State().Settings.record in place and then either
 * writes it out on OK or reloads it on Cancel. At most one dialog exists, held in g_options;
 * ShowModal creates it and fills it through Form_Load, and unload clears g_options before
 * scheduling deletion. Picking an element or clicking a frame selects which colour table the three
 * bars show, and setBars moves the bars under m_settingBars so their handlers skip. A bar moved by
 * the user writes the swatch colour straight into the live tables. A driver installed by
 * setModalDriver replaces exec for tests.
 */
#include "tools/options.h"

#include "dialogs/basinputbox.h"
#include "dialogs/ffile.h"
#include "editor/fedit.h"
#include "state/scopedvalue.h"
#include "state/state.h"
#include "platform/widgets/syscolor.h"
#include "platform/core/runtimeerror.h"
#include "platform/widgets/palettecolor.h"
#include "platform/widgets/waitcursor.h"
#include "startup/core/settings.h"
#include "startup/core/settingscolours.h"
#include "tools/ascii.h"
#include "tools/calc.h"
#include "tools/core/colourrules.h"
#include "dialogs/windowcolours.h"
#include "tools/toolwindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The loaded dialog or null; unload nulls it before deletion, and the destructor nulls it only if
// it still points at that dialog.
Options *g_options = nullptr;
// When set, ShowModal hands the shown dialog to this function instead of running a modal loop.
std::function<void(Options &)> g_driver;

// Page step of each bar: a click in the trough moves the value by this many of the 0 to 255 steps.
constexpr int kLargeStep = 10;

QColor toColour(const ColourEntry &e)
{
    // Stored entries pass through ClampedEntry before reaching QColor, the same clamping setBars
    // applies, so swatches and bars agree.
    const ColourEntry c = tools::ClampedEntry(e);
    return QColor(c.red, c.green, c.blue);
}

void setSwatch(QLabel *swatch, const QColor &colour)
{
    platform::setPaletteColor(*swatch, QPalette::Window, colour);
}

QColor swatchColour(const QLabel *swatch)
{
    // Reads back the colour the palette actually holds, which barChanged stores, so the table
    // receives exactly what the swatch shows.
    return swatch->palette().color(QPalette::Window);
}

void setCaptionBold(QGroupBox *frame, bool bold)
{
    QFont f = frame->font();
    f.setBold(bold);
    frame->setFont(f);
}

}  // namespace

// Only the first call builds and fills the form; a later call while it is still loaded reuses it
// without running Form_Load again.
void Options::ShowModal(QWidget *owner)
{
    if (!g_options) {
        g_options = new Options(owner);
        g_options->Form_Load();
    }
    Options *form = g_options;
    if (g_driver) {
        form->show();
        g_driver(*form);
        // The driver may already have unloaded the form by pressing OK or Cancel; unload is called
        // only if that same form is still the loaded one.
        if (g_options == form) unload();
        return;
    }
    // exec blocks until the dialog closes; OK and Cancel call unload, whose hide ends the loop.
    form->exec();
}

bool Options::isLoaded()
{
    return g_options != nullptr;
}

Options *Options::loaded()
{
    return g_options;
}

void Options::unload()
{
    if (!g_options) return;
    Options *form = g_options;
    g_options = nullptr;
    form->hide();
    // deleteLater rather than delete, because unload is reached from the OK and Cancel handlers
    // still running on this object.
    form->deleteLater();
}

void Options::setModalDriver(std::function<void(Options &)> driver)
{
    g_driver = std::move(driver);
}

Options::Options(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Options"));
    setWindowTitle(QStringLiteral("Options"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    lblElement = new QLabel(QStringLiteral("&Element:"), this);
    Listobj = new QListWidget(this);
    Listobj->setObjectName(QStringLiteral("Listobj"));
    Listobj->setAccessibleName(QStringLiteral("Element"));  // a list takes no name from its label
    lblElement->setBuddy(Listobj);
    connect(Listobj, &QListWidget::currentRowChanged, this, [this] { Listobj_Click(); });

    // Builds one clickable colour frame; the event filter on both the box and its swatch turns a
    // mouse press on either into a table choice.
    const auto frame = [this](const QString &caption, const char *name, QLabel *&swatch, const char *swatchName) {
        auto *box = new QGroupBox(caption, this);
        box->setObjectName(QLatin1String(name));
        swatch = new QLabel(box);
        swatch->setObjectName(QLatin1String(swatchName));
        swatch->setFrameShape(QFrame::Box);
        swatch->setMinimumSize(70, 26);
        swatch->setAutoFillBackground(true);
        // The swatch's own font, so a bold caption does not reach it.
        swatch->setFont(font());
        auto *l = new QVBoxLayout(box);
        l->addWidget(swatch);
        box->installEventFilter(this);
        swatch->installEventFilter(this);
        SetHandCursor(box);
        SetHandCursor(swatch);
        return box;
    };
    fraBack = frame(QStringLiteral("Background"), "fraBack", lblBackCol, "lblBackCol");
    fraFore = frame(QStringLiteral("Foreground"), "fraFore", lblForeCol, "lblForeCol");

    const auto bar = [this](const char *name) {
        auto *b = new QScrollBar(Qt::Horizontal, this);
        b->setObjectName(QLatin1String(name));
        b->setRange(0, 255);
        b->setPageStep(kLargeStep);
        b->setMinimumWidth(200);
        return b;
    };
    hsRed = bar("hsRed");
    hsGreen = bar("hsGreen");
    hsBlue = bar("hsBlue");
    const auto valueLabel = [this](const char *name) {
        auto *l = new QLabel(QStringLiteral("0"), this);
        l->setObjectName(QLatin1String(name));
        l->setMinimumWidth(30);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    lblR = valueLabel("lblR");
    lblG = valueLabel("lblG");
    lblB = valueLabel("lblB");
    connect(hsRed, &QScrollBar::valueChanged, this, [this] { hsRed_Change(); });
    connect(hsGreen, &QScrollBar::valueChanged, this, [this] { hsGreen_Change(); });
    connect(hsBlue, &QScrollBar::valueChanged, this, [this] { hsBlue_Change(); });

    Labcol = new QLabel(this);
    Labcol->setObjectName(QStringLiteral("Labcol"));
    Labcol->setAlignment(Qt::AlignCenter);
    Labcol->setFrameShape(QFrame::Box);
    Labcol->setMinimumHeight(40);
    Labcol->setAutoFillBackground(true);

    lblTabs = new QLabel(QStringLiteral("&Tabs:"), this);
    tabText = new QLineEdit(this);
    tabText->setObjectName(QStringLiteral("tabText"));
    tabText->setMaximumWidth(50);
    lblTabs->setBuddy(tabText);
    autoCheck = new QCheckBox(QStringLiteral("Auto Sa&ve  (every 3 min)"), this);
    autoCheck->setObjectName(QStringLiteral("autoCheck"));
    chkBak = new QCheckBox(QStringLiteral("&Keep a backup when Saving"), this);
    chkBak->setObjectName(QStringLiteral("chkBak"));
    comOKop = new QPushButton(QStringLiteral("OK"), this);
    comOKop->setObjectName(QStringLiteral("comOKop"));
    comOKop->setDefault(true);
    comEscOp = new QPushButton(QStringLiteral("Cancel"), this);
    comEscOp->setObjectName(QStringLiteral("comEscOp"));
    connect(comOKop, &QPushButton::clicked, this, [this] { comOKop_Click(); });
    connect(comEscOp, &QPushButton::clicked, this, [this] { comEscOp_Click(); });

    // The element list fills column 0, rows 1 to 6; the frames, the three bar rows and the sample
    // share columns 1 to 3; the tab, auto-save and backup controls sit below the list, with the
    // buttons beside them in rows 8 and 9.
    auto *grid = new QGridLayout(this);
    grid->addWidget(lblElement, 0, 0);
    grid->addWidget(Listobj, 1, 0, 6, 1);
    auto *frames = new QHBoxLayout;
    frames->addWidget(fraBack);
    frames->addWidget(fraFore);
    grid->addLayout(frames, 1, 1, 1, 3);
    const auto barRow = [&](int row, const QString &caption, QScrollBar *b, QLabel *value) {
        grid->addWidget(new QLabel(caption, this), row, 1);
        grid->addWidget(b, row, 2);
        grid->addWidget(value, row, 3);
    };
    barRow(2, QStringLiteral(" R "), hsRed, lblR);
    barRow(3, QStringLiteral(" G "), hsGreen, lblG);
    barRow(4, QStringLiteral(" B "), hsBlue, lblB);
    grid->addWidget(Labcol, 5, 1, 2, 3);
    auto *tabs = new QHBoxLayout;
    tabs->addWidget(lblTabs);
    tabs->addWidget(tabText);
    tabs->addStretch();
    grid->addLayout(tabs, 7, 0);
    grid->addWidget(autoCheck, 8, 0);
    grid->addWidget(chkBak, 9, 0);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(comOKop);
    buttons->addWidget(comEscOp);
    grid->addLayout(buttons, 8, 1, 2, 3, Qt::AlignBottom);
}

Options::~Options()
{
    if (g_options == this) g_options = nullptr;
}

// Returns -1 when no row is current, which every handler treats as nothing to edit.
int Options::element() const
{
    return Listobj->currentRow();
}

void Options::Form_Load()
{
    const EditorState &s = State();
    Listobj->addItems(tools::ColourElementList(s.SysColourSwitch));
    Labcol->setText(QStringLiteral("Example"));
    tabText->setText(QString::number(s.Settings.record.tabWidth));
    autoCheck->setChecked(s.Settings.record.autoSave);
    chkBak->setChecked(s.Settings.record.keepBackup);
    ApplyColours(this);
    for (QLabel *l : {lblR, lblG, lblB}) l->setText(QStringLiteral("0"));
    // Selecting row 0 fires currentRowChanged and so Listobj_Click, which shows the first element;
    // m_settingBars stays true for the rest of this call, so bar moves made here write nothing
    // into the tables.
    ScopedValue<bool> bars(m_settingBars, true);
    Listobj->setCurrentRow(0);
}

void Options::showSwatches(int k)
{
    const ColourTables &c = State().Settings.record.colours;
    // The sample takes the background as its fill and the foreground as its text colour,
    // previewing the pair for element k.
    platform::setPaletteColor(*Labcol, QPalette::Window, toColour(c.back[k]));
    platform::setPaletteColor(*Labcol, QPalette::WindowText, toColour(c.fore[k]));
    setSwatch(lblBackCol, toColour(c.back[k]));
    setSwatch(lblForeCol, toColour(c.fore[k]));
}

void Options::setBars(const ColourEntry &entry)
{
    const ColourEntry e = tools::ClampedEntry(entry);
    {
        // The guard covers only the three setValue calls; without it, moving from (0,0,0) to
        // (10,20,30) would first reach barChanged with (10,0,0) and write that partial colour into
        // the table. The value labels are then set directly from the clamped entry.
        ScopedValue<bool> bars(m_settingBars, true);
        hsRed->setValue(e.red);
        hsGreen->setValue(e.green);
        hsBlue->setValue(e.blue);
    }
    lblR->setText(QString::number(e.red));
    lblG->setText(QString::number(e.green));
    lblB->setText(QString::number(e.blue));
}

void Options::Listobj_Click()
{
    const int k = element();
    if (k < 0 || k >= ColourElementCount) return;
    showSwatches(k);
    const ColourTables &c = State().Settings.record.colours;
    // With no frame chosen yet (Table::None), the bars show the background entry, matching
    // barChanged, which edits the background on the first move.
    setBars(m_active == Table::Foreground ? c.fore[k] : c.back[k]);
}

void Options::chooseTable(Table table)
{
    m_active = table;
    // The bold caption marks the frame the bars now edit; choosing one un-bolds the other.
    setCaptionBold(fraBack, table == Table::Background);
    setCaptionBold(fraFore, table == Table::Foreground);
    const int k = element();
    if (k < 0 || k >= ColourElementCount) return;
    const ColourTables &c = State().Settings.record.colours;
    setBars(table == Table::Foreground ? c.fore[k] : c.back[k]);
}

void Options::fraBack_Click()
{
    chooseTable(Table::Background);
}

void Options::fraFore_Click()
{
    chooseTable(Table::Foreground);
}

void Options::barChanged(QLabel *valueLabel, QScrollBar *bar)
{
    if (m_settingBars) return;
    const int k = element();
    if (k < 0 || k >= ColourElementCount) return;
    // A first move with no frame chosen edits the background and bolds its caption, so the user
    // can see which table changed.
    if (m_active == Table::None) {
        m_active = Table::Background;
        setCaptionBold(fraBack, true);
    }
    QLabel *swatch = m_active == Table::Foreground ? lblForeCol : lblBackCol;
    setSwatch(swatch, QColor(hsRed->value(), hsGreen->value(), hsBlue->value()));
    const QColor shown = swatchColour(swatch);
    ColourTables &c = State().Settings.record.colours;
    (m_active == Table::Foreground ? c.fore[k] : c.back[k]) =
        tools::SplitColour(tools::ColourValue(shown.red(), shown.green(), shown.blue()));
    valueLabel->setText(QString::number(bar->value()));
    // The sample is refreshed from both swatches, showing the edited colour against the other
    // table's current one.
    platform::setPaletteColor(*Labcol, QPalette::Window, swatchColour(lblBackCol));
    platform::setPaletteColor(*Labcol, QPalette::WindowText, swatchColour(lblForeCol));
}

void Options::hsRed_Change()
{
    barChanged(lblR, hsRed);
}

void Options::hsGreen_Change()
{
    barChanged(lblG, hsGreen);
}

void Options::hsBlue_Change()
{
    barChanged(lblB, hsBlue);
}

void Options::comOKop_Click()
{
    FFile::unload();
    Ascii::unload();
    Calc::unload();
    const int tabWidth = tools::ParseTabWidth(tabText->text());
    // A negative ParseTabWidth result rejects the entry: the field is cleared and focused, and the
    // dialog stays open with nothing saved.
    if (tabWidth < 0) {
        tabText->clear();
        tabText->setFocus();
        return;
    }
    EditorState &s = State();
    try {
        platform::WaitCursor hourglass;
        SettingsRecord &r = s.Settings.record;
        r.tabWidth = int16_t(tabWidth);
        r.autoSave = autoCheck->isChecked();
        r.keepBackup = chkBak->isChecked();
        CopySettingsToRecord(s.Settings);
        for (int k : {MainWindowBackground, OtherWindowBackground, ButtonBackground}) r.colours.fore[k] = ColourEntry{};
        WriteSettingsRecord(r, SettingsFileName());
        // TabSpaces and the auto-save timer follow the record only after the write succeeds; a
        // write error jumps to the catch with them unchanged, although the record fields above are
        // already set.
        s.TabSpaces = r.tabWidth;
        if (HasMainForm()) {
            if (r.autoSave)
                MainForm().TmAutoSave->start();
            else
                MainForm().TmAutoSave->stop();
        }
        // With SysColourSwitch on, each system colour slot number and its entry from the saved
        // tables are passed as two parallel arrays of SystemColourCount items.
        if (s.SysColourSwitch) {
            std::array<int, tools::SystemColourCount> numbers{};
            for (int i = 0; i < tools::SystemColourCount; ++i)
                numbers[i] = tools::SystemColourSlots()[i].systemColour;
            const auto entries = tools::SystemColourEntries(r.colours);
            SetSystemColours(tools::SystemColourCount, numbers.data(), entries.data());
        }
        if (HasMainForm()) MainForm().SetMainFormColors();
    } catch (const platform::RuntimeError &e) {
        // The form is unloaded before the message, so the error shows without the dialog;
        // PathFileAccess gets its own wording, and any other error shows its description and
        // number.
        unload();
        if (e.number() == platform::err::PathFileAccess)
            ShowMsgBox(QStringLiteral("The File Korvan.ini is write-protected,\r\n"
                                      "the changes cannot be saved. (75)"),
                       platform::MsgKind::Information, QStringLiteral("Display"));
        else
            ShowMsgBox(e.description() + QStringLiteral(" (") + QString::number(e.number()) + QStringLiteral(")"),
                       platform::MsgKind::Error, QString());
        return;
    }
    unload();
}

void Options::comEscOp_Click()
{
    unload();
    // The bars already changed the live tables, so Cancel restores them by reading the settings
    // again, with default tables built from GetSysColor.
    ReloadSettings(State().Settings, DefaultColourTables(GetSysColor));
}

void Options::reject()
{
    // Esc and the close button discard the edits as Cancel does.
    comEscOp_Click();
}

bool Options::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == fraBack || watched == lblBackCol) fraBack_Click();
        if (watched == fraFore || watched == lblForeCol) fraFore_Click();
    }
    // Presses on the frames are acted on and still passed on, so the boxes and labels keep their
    // usual handling.
    return QDialog::eventFilter(watched, event);
}
