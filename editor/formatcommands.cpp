/*
 * Carries out the format commands for the current file slot: bold, italic and paragraph alignment
 * on a rich window's selection, and a character font dialog whose target depends on the file mode.
 * Commands that work on the selection go through rtfWindow, which beeps and yields null outside
 * RTF mode. ChooseCharacterFont reads the current font from the text settings in TEXT mode or from
 * the selection in RTF mode. It asks the dialog under an EventsLock and writes the result back.
 * The menu handlers then decide whether the file counts as changed. ConnectFormatCommands binds
 * each menu action to its handler.
 */
#include "editor/formatcommands.h"

#include "editor/fedit.h"
#include "editor/fontdialogs.h"
#include "state/scopedvalue.h"
#include "state/state.h"
#include "platform/core/asker.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"

#include <QAction>

namespace {

const QString kTitle = QStringLiteral("Choose a character Font");

// The RTF section is shown in RTF mode only; anywhere else its commands are refused.
platform::RichTextBox *rtfWindow()
{
    const EditorState &s = State();
    if (s.FileMode[s.CurFile] != ModeRtf) {
        platform::beep();
        return nullptr;
    }
    return MainForm().WinBin[s.CurFile];
}

FontChoice textFont()
{
    const Settings &t = State().Settings;
    FontChoice font;
    font.name = t.FontName;
    font.size = float(t.FontSize);
    font.bold = t.FontBold;
    font.italic = t.FontItalic;
    return font;
}

// The selection's font when it has one name; otherwise the window's own font, in black.
FontChoice selectionFont(const platform::RichTextBox &window)
{
    FontChoice font;
    const QFont base = window.font();
    if (const auto name = window.SelFontName()) {
        font.name = *name;
        // With one font name across the selection, any attribute the selection mixes (an empty
        // optional) falls back to the window's base font, and the colour falls back to black.
        font.color = RgbOfColor(window.SelColor().value_or(QColor(Qt::black)));
        font.size = float(window.SelFontSize().value_or(base.pointSizeF()));
        font.bold = window.SelBold().value_or(base.bold());
        font.italic = window.SelItalic().value_or(base.italic());
        font.underline = window.SelUnderline().value_or(base.underline());
        font.strikeThru = window.SelStrikeThru().value_or(base.strikeOut());
        return font;
    }
    font.name = base.family();
    font.size = float(base.pointSizeF());
    font.bold = base.bold();
    font.italic = base.italic();
    font.underline = base.underline();
    font.strikeThru = base.strikeOut();
    // In the packed form, 0 means red, green and blue all zero, which is black.
    font.color = 0;
    return font;
}

void applyTextFont(FEdit &f, const FontChoice &font)
{
    Settings &t = State().Settings;
    t.FontName = font.name;
    t.FontSize = font.size;
    t.FontBold = font.bold;
    t.FontItalic = font.italic;
    QFont shown(font.name);
    // A record with no size (0 or less) is still shown at 10 points, while the settings above keep
    // the size as given.
    shown.setPointSizeF(font.size > 0.0f ? font.size : 10.0);
    shown.setBold(font.bold);
    shown.setItalic(font.italic);
    f.FormFont = shown;
    // Both text windows get the font, not only the current slot's. FormFont is also the font
    // GetClientCar measures columns with, so it changes the margin line width.
    f.WinTxt[0]->setFont(shown);
    f.WinTxt[1]->setFont(shown);
}

void applySelectionFont(platform::RichTextBox &window, const FontChoice &font)
{
    window.setSelColor(ColorOfRgb(font.color));
    window.setSelFontName(font.name);
    // A size of 0 or less leaves the selection's size as it is.
    if (font.size > 0.0f) window.setSelFontSize(font.size);
    window.setSelBold(font.bold);
    window.setSelItalic(font.italic);
    window.setSelStrikeThru(font.strikeThru);
    window.setSelUnderline(font.underline);
}

}  // namespace

void mnuBold_Click()
{
    // Outside RTF mode the only effect is the beep from rtfWindow; the item's check state stays as
    // the menu set it.
    if (platform::RichTextBox *window = rtfWindow())
        window->setSelBold(MainForm().mnuBold->isChecked());
}

void mnuItalic_Click()
{
    if (platform::RichTextBox *window = rtfWindow())
        window->setSelItalic(MainForm().mnuItalic->isChecked());
}

void mnuAlignItem_Click(int index)
{
    // Only indices 0 to 2 match the three connected alignment items; any other value returns
    // silently, without the beep.
    if (index < 0 || index > 2) return;
    platform::RichTextBox *window = rtfWindow();
    if (!window) return;
    FEdit &f = MainForm();
    window->setSelAlignment(index);
    // The slot is marked changed even when the alignment was already the chosen one.
    f.setFlagChanged(State().CurFile, true);
    // Unchecking every item and then checking one leaves exactly one alignment checked.
    for (QAction *item : f.mnuAlignItem) item->setChecked(false);
    f.mnuAlignItem[index]->setChecked(true);
}

bool ChooseCharacterFont()
{
    EditorState &s = State();
    FEdit &f = MainForm();
    const int slot = s.CurFile;
    const int mode = s.FileMode[slot];
    // BINARY mode returns false before any dialog or lookup.
    if (mode == ModeBinary) return false;

    // The rich window is dereferenced in every non-binary mode, including TEXT, where only
    // textFont is used.
    platform::RichTextBox &window = *f.WinBin[slot];
    FontChoice font = mode == ModeRtf ? selectionFont(window) : textFont();
    // The lock is held through the dialog and the write-back, so change handlers fired while the
    // font is applied run under it. The callers set the changed mark afterwards.
    const EventsLock lock;
    if (mode == ModeText) {
        if (!ShowFontDialog(font, kTitle)) return false;
        applyTextFont(f, font);
        return true;
    }
    if (!ShowFontColorDialog(font, kTitle)) return false;
    applySelectionFont(window, font);
    return true;
}

void mnuFont_Click()
{
    EditorState &s = State();
    const bool chosen = ChooseCharacterFont();
    // OpenResult becomes 1 when a font was applied and 0 otherwise. Only an RTF-mode choice marks
    // the file; a TEXT-mode choice changes the settings and windows only.
    s.OpenResult = chosen ? 1 : 0;
    if (chosen && s.FileMode[s.CurFile] == ModeRtf) MainForm().setFlagChanged(s.CurFile, true);
}

void mnuFontRtf_Click()
{
    EditorState &s = State();
    // Unlike mnuFont_Click, any successful choice marks the slot, whatever the mode.
    if (ChooseCharacterFont()) MainForm().setFlagChanged(s.CurFile, true);
}

void ConnectFormatCommands(FEdit &form)
{
    form.connectCommand(form.mnuBold, [] { mnuBold_Click(); });
    form.connectCommand(form.mnuItalic, [] { mnuItalic_Click(); });
    for (int i = 0; i < 3; ++i)
        form.connectCommand(form.mnuAlignItem[i], [i] { mnuAlignItem_Click(i); });
    form.connectCommand(form.mnuFont, [] { mnuFont_Click(); });
    form.connectCommand(form.mnuFontRtf, [] { mnuFontRtf_Click(); });
}
