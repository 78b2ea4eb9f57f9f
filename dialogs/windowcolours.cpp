/*
 * Turns the editor's colour settings into widget palettes. Entries are clamped on the way in, and
 * each control's kind decides which setting it uses. SetSystemColours maps system colour numbers
 * onto roles of the application palette, and gives the menu classes their own selection colours.
 * ApplyStartupSystemColours and RestoreSystemColours work as a pair through the editor state. The
 * first keeps the current colours and sets SysColoursSaved. The second puts them back only while
 * that flag is set, then clears it.
 */
#include "dialogs/windowcolours.h"

#include "state/scopedvalue.h"
#include "state/state.h"
#include "platform/widgets/syscolor.h"
#include "platform/widgets/palettecolor.h"
#include "startup/core/settingscolours.h"
#include "tools/core/colourrules.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace {

QColor toColour(const ColourEntry &e)
{
    // Clamping first means QColor gets components in the range it takes.
    const ColourEntry c = tools::ClampedEntry(e);
    return QColor(c.red, c.green, c.blue);
}

// Labels, frames, check boxes and option buttons show their text on the window colour.
bool isCaptionControl(const QWidget *w)
{
    // qobject_cast follows the class hierarchy, so subclasses of these kinds count as captions
    // too.
    return qobject_cast<const QLabel *>(w) || qobject_cast<const QGroupBox *>(w) ||
           qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w);
}

void setColours(QWidget *w, const QColor &back, const QColor &fore)
{
    // Starting from the widget's own palette keeps the roles not set here. setColor without a
    // group sets a role in the active, inactive and disabled groups alike.
    QPalette p = w->palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        p.setColor(role, back);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(role, fore);
    w->setPalette(p);
    // Labels and check boxes do not paint their background unless auto-fill is on, so it is turned
    // on for them to show the Window colour.
    if (qobject_cast<QLabel *>(w) || qobject_cast<QCheckBox *>(w)) w->setAutoFillBackground(true);
}

}  // namespace

QColor BackColour(int element)
{
    // An element out of range gives a default-constructed, invalid QColor.
    if (element < 0 || element >= ColourElementCount) return {};
    return toColour(State().Settings.record.colours.back[element]);
}

QColor ForeColour(int element)
{
    if (element < 0 || element >= ColourElementCount) return {};
    return toColour(State().Settings.record.colours.fore[element]);
}

void SetControlColours(QWidget *control, int element)
{
    // A null control or an element out of range changes nothing.
    if (!control || element < 0 || element >= ColourElementCount) return;
    setColours(control, BackColour(element), ForeColour(element));
}

void ApplyColours(QWidget *window)
{
    if (!window) return;
    platform::setPaletteColor(*window, QPalette::Window, BackColour(OtherWindowBackground));
    window->setAutoFillBackground(true);
    const auto controls = window->findChildren<QWidget *>();
    for (QWidget *w : controls) {
        // findChildren returns every descendant, not only direct children. Descendants that are
        // windows of their own are left out.
        if (w->isWindow()) continue;
        if (isCaptionControl(w)) {
            setColours(w, BackColour(OtherWindowBackground), ForeColour(OtherWindowBackground));
        } else if (qobject_cast<QPushButton *>(w)) {
            // Only the Button role is set, so a push button's text keeps its palette colour.
            platform::setPaletteColor(*w, QPalette::Button, BackColour(ButtonBackground));
        } else if (qobject_cast<QAbstractSlider *>(w)) {
            // Scroll bars keep their own colours.
        } else if (qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractScrollArea *>(w)) {
            setColours(w, BackColour(ButtonBackground), ForeColour(ButtonBackground));
        } else if (w->metaObject() != &QWidget::staticMetaObject) {
            // Plain containers (layout panels, viewports) take the window's colour through the
            // palette; any other control is coloured as a button.
            setColours(w, BackColour(ButtonBackground), ForeColour(ButtonBackground));
        }
    }
}

void SetDefaultColours()
{
    // Both tables are rebuilt in one step from the colours GetSysColor reports now.
    State().Settings.record.colours = DefaultColourTables(GetSysColor);
}

std::array<ColourEntry, 8> SaveSystemColours()
{
    std::array<ColourEntry, 8> saved;
    // Slot i of the result holds the system colour named by slot i of SystemColourSlots.
    for (int i = 0; i < tools::SystemColourCount; ++i)
        saved[i] = colourEntry(GetSysColor(tools::SystemColourSlots()[i].systemColour));
    return saved;
}

void SetSystemColours(int count, const int *numbers, const ColourEntry *colours)
{
    QPalette p = QApplication::palette();
    // The menu selection colours are read before any change, so they stay as they are unless
    // Highlight or HighlightText appears in the numbers.
    const QPalette menus = QApplication::palette(MenuPaletteClasses[0]);
    QColor selection = menus.color(QPalette::Active, QPalette::Highlight);
    QColor selectionText = menus.color(QPalette::Active, QPalette::HighlightedText);
    const auto all = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};
    for (int i = 0; i < count; ++i) {
        const QColor c = toColour(colours[i]);
        // Numbers not listed below are ignored. Menu, window and button colours go to all three
        // groups, and caption colours to the Active or Inactive group only. Highlight colours
        // reach only the menu classes. For example, numbers {Menu, Highlight} with colours {A, B}
        // make A the Window colour everywhere and B the menu selection colour.
        switch (numbers[i]) {
        case syscolour::Menu: for (auto g : all) p.setColor(g, QPalette::Window, c); break;
        case syscolour::MenuText: for (auto g : all) p.setColor(g, QPalette::WindowText, c); break;
        case syscolour::ActiveCaption: p.setColor(QPalette::Active, QPalette::Highlight, c); break;
        case syscolour::CaptionText: p.setColor(QPalette::Active, QPalette::HighlightedText, c); break;
        case syscolour::InactiveCaption: p.setColor(QPalette::Inactive, QPalette::Highlight, c); break;
        case syscolour::InactiveCaptionText:
            p.setColor(QPalette::Inactive, QPalette::HighlightedText, c);
            break;
        case syscolour::Highlight: selection = c; break;
        case syscolour::HighlightText: selectionText = c; break;
        case syscolour::Window: for (auto g : all) p.setColor(g, QPalette::Base, c); break;
        case syscolour::WindowText: for (auto g : all) p.setColor(g, QPalette::Text, c); break;
        case syscolour::ButtonFace: for (auto g : all) p.setColor(g, QPalette::Button, c); break;
        default: break;
        }
    }
    // The application palette first: setting it drops the palettes of single classes.
    QApplication::setPalette(p);
    // The menu palette copies the new application palette and overrides the highlight roles in
    // every group.
    QPalette menuPalette = p;
    for (auto g : all) {
        menuPalette.setColor(g, QPalette::Highlight, selection);
        menuPalette.setColor(g, QPalette::HighlightedText, selectionText);
    }
    for (const char *menuClass : MenuPaletteClasses) QApplication::setPalette(menuPalette, menuClass);
}

namespace {

void setEightSystemColours(const std::array<ColourEntry, 8> &colours)
{
    std::array<int, tools::SystemColourCount> numbers{};
    // Numbers come from the same slot table that SaveSystemColours reads, so a saved array can be
    // passed straight back.
    for (int i = 0; i < tools::SystemColourCount; ++i) numbers[i] = tools::SystemColourSlots()[i].systemColour;
    SetSystemColours(tools::SystemColourCount, numbers.data(), colours.data());
}

}  // namespace

void ApplyStartupSystemColours()
{
    EditorState &s = State();
    // Without the switch nothing is saved and the flag stays as it was.
    if (!s.SysColourSwitch) return;
    // The colours are kept before the settings are applied, so a later restore gets the colours
    // from before the change.
    s.SavedSysColours = SaveSystemColours();
    s.SysColoursSaved = true;
    setEightSystemColours(tools::SystemColourEntries(s.Settings.record.colours));
}

void RestoreSystemColours()
{
    EditorState &s = State();
    // Clearing the flag after restoring makes a second call do nothing.
    if (!s.SysColourSwitch || !s.SysColoursSaved) return;
    setEightSystemColours(s.SavedSysColours);
    s.SysColoursSaved = false;
}
