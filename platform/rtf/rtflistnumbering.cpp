/*
 * Decides, for each paragraph's list reference, whether its number shows as a QTextList item, as
 * literal text, or not at all, and which list the item joins. addList and addOverride record the
 * levels of \listtable lists and the \listoverridetable mapping; item() sends \ls references to
 * lsItem and Word 6 \pn numbering to pnItem. Both turn a level's number format, start and number
 * text into a Look, and hand out list keys from m_nextKey so that paragraphs that continue one
 * numbering share a key. The keys depend on the items asked for before, so item() must be called
 * in document order.
 */
#include "platform/rtf/rtflistnumbering.h"

#include <algorithm>
#include <utility>

namespace platform::rtf {

namespace {

// Once this many lists or overrides are stored, further addList and addOverride calls are ignored,
// and references to those lists show no number.
constexpr qsizetype MaxLists = 4096;

// \levelnfc values
enum ListNumberFormat : int {
    ListArabic = 0,
    ListUpperRoman = 1,
    ListLowerRoman = 2,
    ListUpperLetter = 3,
    ListLowerLetter = 4,
    ListBullet = 23,
    ListNumberNone = 255,
};

// How an item's number shows in the document.
enum class Shown : uint8_t { Nothing, AsList, AsText };

struct Look {
    Shown shown = Shown::AsText;
    QTextListFormat format;
};

std::optional<QTextListFormat::Style> numberStyle(int numberFormat)
{
    switch (numberFormat) {
    case ListArabic: return QTextListFormat::ListDecimal;
    case ListUpperRoman: return QTextListFormat::ListUpperRoman;
    case ListLowerRoman: return QTextListFormat::ListLowerRoman;
    case ListUpperLetter: return QTextListFormat::ListUpperAlpha;
    case ListLowerLetter: return QTextListFormat::ListLowerAlpha;
    default: return std::nullopt;
    }
}

// Word's bullets by their character: Courier's "o" and the Wingdings square among them.
QTextListFormat::Style bulletStyle(QStringView bullet)
{
    // Only the first character decides; empty bullet text counts as a plain bullet and gives a
    // disc.
    switch (bullet.isEmpty() ? u'\u2022' : bullet.front().unicode()) {
    case u'o':
    case 0x25E6:
    case 0x25CB: return QTextListFormat::ListCircle;
    case 0xF0A7:
    case 0xF06E:
    case 0x25AA:
    case 0x25A0: return QTextListFormat::ListSquare;
    default: return QTextListFormat::ListDisc;
    }
}

Look bullet(QStringView character)
{
    Look look{Shown::AsList, {}};
    look.format.setStyle(bulletStyle(character));
    return look;
}

// Control characters around a number are damage; \'00 to \'08 would even read as numbers.
QString printable(QString text)
{
    // Removes C0 control characters and DEL from prefix and suffix.
    text.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    return text;
}

Look numbered(int numberFormat, int start, const QString &prefix, const QString &suffix)
{
    const std::optional<QTextListFormat::Style> style = numberStyle(numberFormat);
    // A QTextList always counts from 1.
    if (!style || start != 1)
        return {Shown::AsText, {}};
    Look look{Shown::AsList, {}};
    look.format.setStyle(*style);
    look.format.setNumberPrefix(printable(prefix));
    look.format.setNumberSuffix(printable(suffix));
    return look;
}

Look levelLook(const ListLevelDef &level, int index)
{
    if (level.numberFormat == ListNumberNone)
        return {Shown::Nothing, {}};
    std::optional<QString> text;  // after its length
    // \leveltext begins with a character holding its length: "\'02\'00." gives length 2 and the
    // text "\'00.", the level-0 number followed by a full stop.
    if (level.text)
        text = level.text->isEmpty() ? QString() : level.text->mid(1, level.text->front().unicode());
    // A bullet level with empty text shows nothing; with no \leveltext at all the bullet is a
    // disc.
    if (level.numberFormat == ListBullet)
        return text && text->isEmpty() ? Look{Shown::Nothing, {}} : bullet(text.value_or(QString()));
    // Without \leveltext the number reads like "1.": no prefix and a full stop after it.
    if (!text)
        return numbered(level.numberFormat, level.start, QString(), QStringLiteral("."));
    qsizetype at = -1;
    int numbers = 0;
    // Characters with codes up to MaxLevel stand for a level's number; this counts them and keeps
    // the position of the last one.
    for (qsizetype i = 0; i < text->size(); ++i) {
        if (text->at(i).unicode() <= ListNumbering::MaxLevel) {
            at = i;
            ++numbers;
        }
    }
    // Text with no number in it, such as a dash, is shown as it stands; empty text shows nothing.
    if (numbers == 0)
        return {text->isEmpty() ? Shown::Nothing : Shown::AsText, {}};
    // A number made of several levels' numbers ("1.2.") or of another level's is not one a
    // QTextList shows.
    if (numbers > 1 || text->at(at).unicode() != index)
        return {Shown::AsText, {}};
    // For "\'00." at level 0 the prefix is empty and the suffix is ".".
    return numbered(level.numberFormat, level.start, text->left(at), text->mid(at + 1));
}

Look pnLook(const PnNumbering &pn)
{
    switch (pn.kind) {
    // \pnlvlblt uses the \pntxtb character as the bullet, \pnlvlbody its format with \pntxtb and
    // \pntxta around the number, and \pnlvlcont shows nothing.
    case PnNumbering::Kind::Bullet: return bullet(pn.before);
    case PnNumbering::Kind::Body: return numbered(pn.numberFormat, pn.start, pn.before, pn.after);
    case PnNumbering::Kind::Continue: return {Shown::Nothing, {}};
    case PnNumbering::Kind::None:
    case PnNumbering::Kind::Outline: break;  // outline numbers take in the levels above them
    }
    return {Shown::AsText, {}};
}

int64_t levelSlot(int listOverride, int level)
{
    // Gives each list override MaxLevel + 1 slots, one per level; 64 bits keep a large override
    // number from overflowing.
    return int64_t(listOverride) * (ListNumbering::MaxLevel + 1) + level;
}

}  // namespace

void ListNumbering::addList(int listId, std::vector<ListLevelDef> levels)
{
    if (m_lists.size() < MaxLists)
        m_lists.insert(listId, std::move(levels));
}

void ListNumbering::addOverride(int listOverride, int listId)
{
    if (m_overrides.size() < MaxLists)
        m_overrides.insert(listOverride, listId);
}

ListNumbering::Item ListNumbering::item(const ListRef &ref)
{
    // An \ls reference or a paragraph outside any list ends a running \pn list, so the next \pn
    // item starts a new one.
    if (ref.listOverride >= 1) {
        m_pnKey = 0;
        return lsItem(ref);
    }
    if (ref.pn.kind != PnNumbering::Kind::None)
        return pnItem(ref.pn);
    m_pnKey = 0;
    return {};
}

ListNumbering::Item ListNumbering::lsItem(const ListRef &ref)
{
    const auto override = m_overrides.constFind(ref.listOverride);
    const auto list = override == m_overrides.constEnd() ? m_lists.constEnd() : m_lists.constFind(*override);
    // A list the file never defines shows no number in the word processors either.
    if (list == m_lists.constEnd())
        return {0, {}, false};
    // Moving to a level clears the keys of every deeper level except those defined with
    // \levelnorestart, so a later deeper item starts a new QTextList counting from 1; levels
    // beyond the list's definition are always cleared.
    for (int level = ref.level + 1; level <= MaxLevel; ++level) {
        if (size_t(level) >= list->size() || !(*list)[size_t(level)].noRestart)
            m_levelKeys.remove(levelSlot(ref.listOverride, level));
    }
    // A level deeper than the list defines uses its last level.
    const int index = list->empty() ? 0 : std::min(ref.level, int(list->size()) - 1);
    const Look look = levelLook(list->empty() ? ListLevelDef() : (*list)[size_t(index)], index);
    if (look.shown != Shown::AsList)
        return {0, {}, look.shown == Shown::AsText};
    // Key 0 means no list yet for this override and level; the first item there takes the next
    // key, and later items reuse it, even with other paragraphs between them.
    int &key = m_levelKeys[levelSlot(ref.listOverride, ref.level)];
    if (key == 0)
        key = m_nextKey++;
    Item item{key, look.format, false};
    // A QTextListFormat's indent starts at 1, so level 0 gets indent 1.
    item.format.setIndent(ref.level + 1);
    return item;
}

ListNumbering::Item ListNumbering::pnItem(const PnNumbering &pn)
{
    const Look look = pnLook(pn);
    // m_pnKey is kept, so the next numbered \pn item joins the same list.
    if (look.shown == Shown::Nothing)
        return {0, {}, false};  // a paragraph inside the list: the numbering runs on after it
    if (look.shown == Shown::AsText) {
        m_pnKey = 0;
        return {0, {}, true};
    }
    QTextListFormat format = look.format;
    format.setIndent(1);
    // A new list starts when none is running or the format changes, for example from decimal
    // numbers to bullets.
    if (m_pnKey == 0 || format != m_pnFormat) {
        m_pnKey = m_nextKey++;
        m_pnFormat = format;
    }
    return {m_pnKey, format, false};
}

}  // namespace platform::rtf
