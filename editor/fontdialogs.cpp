/*
 * Asks the platform asker's Font question to edit a FontChoice record, and converts between that
 * record and Qt's QFont and QColor. askFont builds a starting QFont from a prepared copy of the
 * record and sends it, with colour and effects entries when colour is wanted. It reads the answer
 * back as either a bare QFont or a map holding a font and maybe a colour. Only an OK answer with a
 * non-empty family is copied into the caller's record. The two public dialog functions differ only
 * in whether underline, strike-through and colour travel both ways.
 */
#include "editor/fontdialogs.h"

#include "platform/core/asker.h"

#include <QFontInfo>
#include <QVariantMap>

using platform::Answer;
using platform::MsgAnswer;
using platform::Question;

namespace {

const QString kFont = QStringLiteral("font");
const QString kColor = QStringLiteral("color");
const QString kEffects = QStringLiteral("effects");

bool askFont(FontChoice &font, const QString &title, bool withColor)
{
    const FontChoice start = PreparedForDialog(font);
    QFont initial = FontOfChoice(start);
    initial.setPointSize(DialogStartPoints(start.size));
    // The dialog names the font this machine shows for the name, not one it does not have.
    initial.setFamily(ShownFamily(start.name));
    // Without colour, the dialog must not open with underline or strike-through set, because the
    // result below never copies them back in that variant.
    if (!withColor) {
        initial.setUnderline(false);
        initial.setStrikeOut(false);
    }

    Question q;
    q.type = Question::Type::Font;
    q.title = title;
    q.extra.insert(kFont, initial);
    if (withColor) {
        q.extra.insert(kColor, ColorOfRgb(start.color));
        q.extra.insert(kEffects, true);
    }
    const Answer a = platform::asker().ask(q);
    // A cancel, or an OK that carries no value, returns before the record is touched.
    if (a.button != MsgAnswer::Ok || !a.value.isValid()) return false;

    QFont chosen;
    // The start colour is the fallback when the answer is a bare QFont or a map without a colour
    // entry.
    QColor color = ColorOfRgb(start.color);
    if (a.value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = a.value.toMap();
        if (!map.contains(kFont)) return false;
        chosen = map.value(kFont).value<QFont>();
        if (map.contains(kColor)) color = map.value(kColor).value<QColor>();
    } else if (a.value.canConvert<QFont>()) {
        chosen = a.value.value<QFont>();
    } else {
        return false;
    }
    // An answer whose font has no family counts as no choice.
    if (chosen.family().isEmpty()) return false;

    // Building on the prepared start keeps every field the dialog does not return; the size is
    // replaced only when the chosen size is positive.
    FontChoice result = start;
    result.name = chosen.family();
    if (chosen.pointSizeF() > 0) result.size = ChosenPoints(chosen.pointSizeF());
    result.bold = IsBoldWeight(int(chosen.weight()));
    result.italic = chosen.italic();
    if (withColor) {
        result.underline = chosen.underline();
        result.strikeThru = chosen.strikeOut();
        if (color.isValid()) result.color = RgbOfColor(color);
    }
    // The caller's record is written only here, in one assignment, so every failing path above
    // leaves it unchanged.
    font = result;
    return true;
}

}  // namespace

bool ShowFontDialog(FontChoice &font, const QString &title)
{
    return askFont(font, title, false);
}

bool ShowFontColorDialog(FontChoice &font, const QString &title)
{
    return askFont(font, title, true);
}

QFont FontOfChoice(const FontChoice &font)
{
    QFont f(font.name);
    if (font.size > 0.0f) f.setPointSizeF(font.size);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeThru);
    return f;
}

QString ShownFamily(const QString &name)
{
    // When QFontInfo reports no family, the requested name is returned as it is.
    const QString family = QFontInfo(QFont(name)).family();
    return family.isEmpty() ? name : family;
}

QColor ColorOfRgb(uint32_t rgb)
{
    // Red is taken from bits 0 to 7, green from 8 to 15 and blue from 16 to 23; bits above 23 are
    // ignored. For example, 0x123456 gives red 0x56, green 0x34, blue 0x12.
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

uint32_t RgbOfColor(const QColor &color)
{
    // This is the inverse of ColorOfRgb, and alpha is dropped: QColor(255, 0, 0) packs to 0xFF.
    return uint32_t(color.red()) | (uint32_t(color.green()) << 8) | (uint32_t(color.blue()) << 16);
}
