/*
 * Maps a control word to the Keyword the reader acts on and, for words that stand for one
 * character, the UTF-16 code of that character. Entries lists the words; keywordInfo builds a hash
 * map from it on its first call and answers each later lookup from there, returning
 * Keyword::Unknown with ch 0 for any word not listed. Several words share one keyword: every
 * underline variant is Ul, \sect is Par, \qd is Qj, \lin and \rin are Li and Ri, \highlight and
 * \chcbpat are Cb, and the picture kinds that are not png, jpeg or DIB all count as Metafile.
 */
#include "platform/rtf/rtfkeywords.h"

#include <unordered_map>

namespace platform::rtf {

namespace {

using K = Keyword;

// One row of the table: a word as it appears after the backslash, without its numeric parameter,
// and what it means.
struct Entry {
    // Points at a string literal, which lives as long as the program, so the map's keys built from
    // it stay valid.
    std::string_view name;
    // Only Character rows give ch a value, as in {K::Character, 0x2014} for \emdash; every other
    // row leaves it 0.
    KeywordInfo info;
};

// Rows are grouped as the Keyword enum is: destinations the reader handles itself, destinations
// whose content goes on into the text (\shppict, \result, \object, and \pntext and \listtext as
// list numbers), destinations never shown (headers, footers, footnotes, annotations, document
// information, the style sheet, bookmarks and more), then the words of font and colour tables,
// pictures, the document, text, paragraphs, characters, associated fonts, tables and borders,
// lists and Word 6 numbering. Names are matched exactly, so "mmathPr" must keep its capital.
// Special characters map to their Unicode code: \line to U+2028, \tab to a tab, \zwnbo to U+FEFF.
constexpr Entry Entries[] = {
    {"fonttbl", {K::FontTable}}, {"colortbl", {K::ColorTable}}, {"pict", {K::Pict}},
    {"upr", {K::Upr}}, {"ud", {K::Ud}},

    {"field", {K::Field}}, {"fldinst", {K::FldInst}}, {"fldrslt", {K::FldRslt}},
    {"nesttableprops", {K::NestTableProps}},
    {"shppict", {K::ShownDestination}}, {"pntext", {K::ListText}},
    {"listtext", {K::ListText}}, {"result", {K::ShownDestination}},
    {"object", {K::ShownDestination}},

    {"aftncn", {K::SkippedDestination}}, {"aftnsep", {K::SkippedDestination}},
    {"aftnsepc", {K::SkippedDestination}}, {"annotation", {K::SkippedDestination}},
    {"atnauthor", {K::SkippedDestination}}, {"atndate", {K::SkippedDestination}},
    {"atnicn", {K::SkippedDestination}}, {"atnid", {K::SkippedDestination}},
    {"atnparent", {K::SkippedDestination}}, {"atnref", {K::SkippedDestination}},
    {"atntime", {K::SkippedDestination}}, {"atrfend", {K::SkippedDestination}},
    {"atrfstart", {K::SkippedDestination}}, {"author", {K::SkippedDestination}},
    {"bkmkend", {K::SkippedDestination}}, {"bkmkstart", {K::SkippedDestination}},
    {"buptim", {K::SkippedDestination}}, {"category", {K::SkippedDestination}},
    {"colorschememapping", {K::SkippedDestination}}, {"comment", {K::SkippedDestination}},
    {"company", {K::SkippedDestination}}, {"creatim", {K::SkippedDestination}},
    {"datafield", {K::SkippedDestination}}, {"datastore", {K::SkippedDestination}},
    {"do", {K::SkippedDestination}}, {"doccomm", {K::SkippedDestination}},
    {"docvar", {K::SkippedDestination}}, {"dptxbxtext", {K::SkippedDestination}},
    {"falt", {K::SkippedDestination}}, {"fchars", {K::SkippedDestination}},
    {"filetbl", {K::SkippedDestination}}, 
    {"footer", {K::SkippedDestination}}, {"footerf", {K::SkippedDestination}},
    {"footerl", {K::SkippedDestination}}, {"footerr", {K::SkippedDestination}},
    {"footnote", {K::SkippedDestination}}, {"formfield", {K::SkippedDestination}},
    {"ftncn", {K::SkippedDestination}}, {"ftnsep", {K::SkippedDestination}},
    {"ftnsepc", {K::SkippedDestination}}, {"generator", {K::SkippedDestination}},
    {"header", {K::SkippedDestination}}, {"headerf", {K::SkippedDestination}},
    {"headerl", {K::SkippedDestination}}, {"headerr", {K::SkippedDestination}},
    {"hlinkbase", {K::SkippedDestination}}, {"info", {K::SkippedDestination}},
    {"keywords", {K::SkippedDestination}}, {"latentstyles", {K::SkippedDestination}},
    {"lchars", {K::SkippedDestination}}, {"listoverridetable", {K::ListOverrideTable}},
    {"listpicture", {K::SkippedDestination}}, {"listtable", {K::ListTable}},
    {"manager", {K::SkippedDestination}}, {"mmathPr", {K::SkippedDestination}},
    {"nonesttables", {K::SkippedDestination}}, {"nonshppict", {K::SkippedDestination}},
    {"objclass", {K::SkippedDestination}}, {"objdata", {K::SkippedDestination}},
    {"objname", {K::SkippedDestination}}, {"operator", {K::SkippedDestination}},
    {"panose", {K::SkippedDestination}}, {"pgdsctbl", {K::SkippedDestination}},
    {"pgptbl", {K::SkippedDestination}},
    {"pnseclvl", {K::SkippedDestination}}, {"printim", {K::SkippedDestination}},
    {"private", {K::SkippedDestination}}, {"protusertbl", {K::SkippedDestination}},
    {"revtbl", {K::SkippedDestination}}, {"rsidtbl", {K::SkippedDestination}},
    {"rxe", {K::SkippedDestination}}, {"shpinst", {K::SkippedDestination}},
    {"sn", {K::SkippedDestination}}, {"sp", {K::SkippedDestination}},
    {"stylesheet", {K::SkippedDestination}}, {"subject", {K::SkippedDestination}},
    {"tc", {K::SkippedDestination}}, {"template", {K::SkippedDestination}},
    {"themedata", {K::SkippedDestination}}, {"title", {K::SkippedDestination}},
    {"txe", {K::SkippedDestination}}, {"userprops", {K::SkippedDestination}},
    {"wgrffmtfilter", {K::SkippedDestination}}, {"xe", {K::SkippedDestination}},
    {"xmlnstbl", {K::SkippedDestination}}, {"xmlopen", {K::SkippedDestination}},

    {"f", {K::F}}, {"fcharset", {K::FCharset}}, {"cpg", {K::Cpg}},
    {"red", {K::Red}}, {"green", {K::Green}}, {"blue", {K::Blue}},

    {"pngblip", {K::PngBlip}}, {"jpegblip", {K::JpegBlip}}, {"dibitmap", {K::DiBitmap}},
    {"wmetafile", {K::Metafile}}, {"emfblip", {K::Metafile}}, {"macpict", {K::Metafile}},
    {"pmmetafile", {K::Metafile}}, {"wbitmap", {K::Metafile}},
    {"picw", {K::PicW}}, {"pich", {K::PicH}}, {"picwgoal", {K::PicWGoal}},
    {"pichgoal", {K::PicHGoal}}, {"picscalex", {K::PicScaleX}}, {"picscaley", {K::PicScaleY}},
    {"bin", {K::Bin}},

    {"ansicpg", {K::AnsiCpg}}, {"mac", {K::Mac}}, {"pc", {K::Pc}}, {"pca", {K::Pca}},
    {"deff", {K::Deff}}, {"sectd", {K::Sectd}},

    {"uc", {K::Uc}}, {"u", {K::U}},
    {"par", {K::Par}}, {"sect", {K::Par}},
    {"page", {K::Page}}, {"chftn", {K::FootnoteMark}},
    {"emdash", {K::Character, 0x2014}}, {"endash", {K::Character, 0x2013}},
    {"bullet", {K::Character, 0x2022}}, {"lquote", {K::Character, 0x2018}},
    {"rquote", {K::Character, 0x2019}}, {"ldblquote", {K::Character, 0x201C}},
    {"rdblquote", {K::Character, 0x201D}}, {"tab", {K::Character, u'\t'}},
    {"line", {K::Character, 0x2028}}, {"emspace", {K::Character, 0x2003}},
    {"enspace", {K::Character, 0x2002}}, {"qmspace", {K::Character, 0x2005}},
    {"zwj", {K::Character, 0x200D}}, {"zwnj", {K::Character, 0x200C}},
    {"zwbo", {K::Character, 0x200B}}, {"zwnbo", {K::Character, 0xFEFF}},
    {"ltrmark", {K::Character, 0x200E}}, {"rtlmark", {K::Character, 0x200F}},

    {"pard", {K::Pard}}, {"ql", {K::Ql}}, {"qr", {K::Qr}}, {"qc", {K::Qc}}, {"qj", {K::Qj}},
    {"qd", {K::Qj}},
    {"sb", {K::Sb}}, {"sa", {K::Sa}}, {"sl", {K::Sl}}, {"slmult", {K::SlMult}},
    {"li", {K::Li}}, {"lin", {K::Li}}, {"ri", {K::Ri}}, {"rin", {K::Ri}}, {"fi", {K::Fi}},
    {"tx", {K::Tx}}, {"tqr", {K::Tqr}}, {"tqc", {K::Tqc}}, {"tqdec", {K::Tqdec}},

    {"plain", {K::Plain}}, {"fs", {K::Fs}}, {"b", {K::B}}, {"i", {K::I}},
    {"ul", {K::Ul}}, {"uld", {K::Ul}}, {"uldash", {K::Ul}}, {"uldashd", {K::Ul}},
    {"uldashdd", {K::Ul}}, {"uldb", {K::Ul}}, {"ulth", {K::Ul}}, {"ulw", {K::Ul}},
    {"ulwave", {K::Ul}}, {"ulhwave", {K::Ul}}, {"ululdbwave", {K::Ul}}, {"ulthd", {K::Ul}},
    {"ulthdash", {K::Ul}}, {"ulldash", {K::Ul}}, {"ulnone", {K::UlNone}},
    {"strike", {K::Strike}}, {"striked", {K::Strike}},
    {"cf", {K::Cf}}, {"cb", {K::Cb}}, {"highlight", {K::Cb}}, {"chcbpat", {K::Cb}},

    {"loch", {K::Loch}}, {"hich", {K::Hich}}, {"dbch", {K::Dbch}}, {"af", {K::Af}},

    {"intbl", {K::Intbl}}, {"itap", {K::Itap}}, {"cell", {K::Cell}}, {"nestcell", {K::NestCell}},
    {"row", {K::Row}}, {"nestrow", {K::NestRow}}, {"trowd", {K::Trowd}}, {"trleft", {K::TrLeft}},
    {"trgaph", {K::TrGaph}}, {"trql", {K::TrQl}}, {"trqc", {K::TrQc}}, {"trqr", {K::TrQr}},
    {"cellx", {K::Cellx}}, {"clmgf", {K::Clmgf}}, {"clmrg", {K::Clmrg}}, {"clvmgf", {K::Clvmgf}},
    {"clvmrg", {K::Clvmrg}}, {"clcbpat", {K::ClCbPat}}, {"clvertalt", {K::ClVertAlT}},
    {"clvertalc", {K::ClVertAlC}}, {"clvertalb", {K::ClVertAlB}},
    {"clbrdrt", {K::ClBrdrT}}, {"clbrdrl", {K::ClBrdrL}}, {"clbrdrb", {K::ClBrdrB}},
    {"clbrdrr", {K::ClBrdrR}},
    {"brdrt", {K::OtherBorder}}, {"brdrl", {K::OtherBorder}}, {"brdrb", {K::OtherBorder}},
    {"brdrr", {K::OtherBorder}}, {"box", {K::OtherBorder}}, {"brdrbtw", {K::OtherBorder}},
    {"brdrbar", {K::OtherBorder}}, {"trbrdrt", {K::OtherBorder}}, {"trbrdrl", {K::OtherBorder}},
    {"trbrdrb", {K::OtherBorder}}, {"trbrdrr", {K::OtherBorder}}, {"trbrdrh", {K::OtherBorder}},
    {"trbrdrv", {K::OtherBorder}}, {"chbrdr", {K::OtherBorder}},
    {"brdrs", {K::BrdrStyle}}, {"brdrth", {K::BrdrStyle}}, {"brdrsh", {K::BrdrStyle}},
    {"brdrdb", {K::BrdrStyle}}, {"brdrdot", {K::BrdrStyle}}, {"brdrdash", {K::BrdrStyle}},
    {"brdrhair", {K::BrdrStyle}}, {"brdrdashsm", {K::BrdrStyle}}, {"brdrdashd", {K::BrdrStyle}},
    {"brdrdashdd", {K::BrdrStyle}}, {"brdrtriple", {K::BrdrStyle}}, {"brdrwavy", {K::BrdrStyle}},
    {"brdrinset", {K::BrdrStyle}}, {"brdroutset", {K::BrdrStyle}}, {"brdremboss", {K::BrdrStyle}},
    {"brdrengrave", {K::BrdrStyle}}, {"brdrframe", {K::BrdrStyle}}, {"brdrdashdotstr", {K::BrdrStyle}},
    {"brdrnone", {K::BrdrNone}}, {"brdrnil", {K::BrdrNone}}, {"brdrtbl", {K::BrdrNone}},
    {"brdrw", {K::BrdrW}}, {"brdrcf", {K::BrdrCf}},

    {"list", {K::List}}, {"listid", {K::ListId}}, {"listlevel", {K::ListLevel}},
    {"levelnfc", {K::LevelNfc}}, {"levelnfcn", {K::LevelNfc}}, {"levelstartat", {K::LevelStartAt}},
    {"levelnorestart", {K::LevelNoRestart}}, {"leveltext", {K::LevelText}},
    {"listoverride", {K::ListOverride}}, {"ls", {K::Ls}}, {"ilvl", {K::Ilvl}},

    {"pn", {K::Pn}}, {"pnlvlblt", {K::PnLevelBullet}}, {"pnlvlbody", {K::PnLevelBody}},
    {"pnlvlcont", {K::PnLevelContinue}}, {"pnlvl", {K::PnLevelOutline}},
    {"pndec", {K::PnArabic}}, {"pnucrm", {K::PnUpperRoman}}, {"pnlcrm", {K::PnLowerRoman}},
    {"pnucltr", {K::PnUpperLetter}}, {"pnlcltr", {K::PnLowerLetter}}, {"pnord", {K::PnOtherFormat}},
    {"pncard", {K::PnOtherFormat}}, {"pnordt", {K::PnOtherFormat}}, {"pnstart", {K::PnStart}},
    {"pntxtb", {K::PnTextBefore}}, {"pntxta", {K::PnTextAfter}},
};

}  // namespace

KeywordInfo keywordInfo(std::string_view name)
{
    // A function-local static is initialised once, on the first call, and C++ runs that
    // initialisation only once even when several threads call at the same time; later calls only
    // look up.
    static const std::unordered_map<std::string_view, KeywordInfo> table = [] {
        std::unordered_map<std::string_view, KeywordInfo> map;
        // emplace leaves a key that is already there alone, so a word listed twice keeps the
        // meaning of its first row.
        for (const Entry &e : Entries)
            map.emplace(e.name, e.info);
        return map;
    }();
    // Matching is exact and case-sensitive: "fs" finds Fs for \fs24, while "FS" or a name with its
    // parameter still attached finds nothing.
    const auto it = table.find(name);
    // A word not in the table gets a default KeywordInfo: Keyword::Unknown and ch 0.
    return it == table.end() ? KeywordInfo() : it->second;
}

}  // namespace platform::rtf
