/*
 * Returns palette colours for classic system colour numbers as 0x00BBGGRR. The general palette
 * supplies most entries. The palette of the first menu class supplies the menu selection pair.
 */
#include "platform/widgets/syscolor.h"

#include <QApplication>
#include <QPalette>

namespace {

// Packs red into the low byte and blue into the third byte. For example, RGB 0x12, 0x34, 0x56
// gives 0x00563412.
uint32_t toBgr(const QColor &c)
{
    return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}

}  // namespace

uint32_t GetSysColor(int index)
{
    const QPalette p = QApplication::palette();
    // QApplication::palette takes a class name here, so menus keep colours set for their own
    // class.
    const QPalette menus = QApplication::palette(MenuPaletteClasses[0]);
    switch (index) {
    case 2: return toBgr(p.color(QPalette::Active, QPalette::Highlight));           // active caption
    case 3: return toBgr(p.color(QPalette::Inactive, QPalette::Highlight));         // inactive caption
    case 4: return toBgr(p.color(QPalette::Window));                                // menu
    case 5: return toBgr(p.color(QPalette::Base));                                  // window
    case 7: return toBgr(p.color(QPalette::WindowText));                            // menu text
    case 8: return toBgr(p.color(QPalette::Text));                                  // window text
    case 9: return toBgr(p.color(QPalette::Active, QPalette::HighlightedText));     // caption text
    case 13: return toBgr(menus.color(QPalette::Active, QPalette::Highlight));      // menu selection
    case 14: return toBgr(menus.color(QPalette::Active, QPalette::HighlightedText));  // its text
    case 15: return toBgr(p.color(QPalette::Button));                               // button face
    case 19: return toBgr(p.color(QPalette::Inactive, QPalette::HighlightedText));  // inactive caption text
    // Any index not listed, negative ones included, gets the window colour of the palette.
    default: return toBgr(p.color(QPalette::Window));
    }
}
