#pragma once

#include <cstdint>
#include <string_view>

namespace platform::rtf {

// The control words the reader acts on. Everything else is ignored (or, after \*, skipped
// with its group).
enum class Keyword : uint8_t {
    Unknown,
    // Destinations
    SkippedDestination,  // content never shown: header, info, stylesheet, fldinst, ...
    ShownDestination,    // containers whose content is shown: shppict, result, object
    FontTable,
    ColorTable,
    Pict,
    Upr,
    Ud,
    Field,
    FldInst,
    FldRslt,
    NestTableProps,
    // Font and colour tables
    F,
    FCharset,
    Cpg,
    Red,
    Green,
    Blue,
    // Pictures
    PngBlip,
    JpegBlip,
    DiBitmap,
    Metafile,
    PicW,
    PicH,
    PicWGoal,
    PicHGoal,
    PicScaleX,
    PicScaleY,
    Bin,
    // Document
    AnsiCpg,
    Mac,
    Pc,
    Pca,
    Deff,
    Sectd,
    // Text
    Uc,
    U,
    Par,
    Page,
    Character,  // a special character: KeywordInfo::ch
    FootnoteMark,  // \chftn: the number of a footnote
    // Paragraph
    Pard,
    Ql,
    Qr,
    Qc,
    Qj,
    Sb,  // space before, twips
    Sa,  // space after
    Sl,  // line spacing: at least (positive), exactly (negative), or a multiple with \slmult1
    SlMult,
    Li,  // left indent
    Ri,
    Fi,  // first line indent, relative to the left one
    Tx,  // a tab stop's position; the \tq word before it gives its kind
    Tqr,
    Tqc,
    Tqdec,
    // Character
    Plain,
    Fs,
    B,
    I,
    Ul,
    UlNone,
    Strike,
    Cf,
    Cb,
    // Associated fonts
    Loch,
    Hich,
    Dbch,
    Af,
    // Tables
    Intbl,
    Itap,
    Cell,
    NestCell,
    Row,
    NestRow,
    Trowd,
    TrLeft,
    TrGaph,
    TrQl,
    TrQc,
    TrQr,
    Cellx,
    Clmgf,
    Clmrg,
    Clvmgf,
    Clvmrg,
    ClCbPat,
    ClVertAlT,
    ClVertAlC,
    ClVertAlB,
    ClBrdrT,
    ClBrdrL,
    ClBrdrB,
    ClBrdrR,
    OtherBorder,  // a paragraph or row border: \brdr words after it are not a cell's
    BrdrStyle,
    BrdrNone,
    BrdrW,
    BrdrCf,
    // Lists
    ListTable,
    ListOverrideTable,
    ListText,  // \listtext and \pntext: a list item's number as text
    List,
    ListId,
    ListLevel,
    LevelNfc,
    LevelStartAt,
    LevelNoRestart,
    LevelText,
    ListOverride,
    Ls,
    Ilvl,
    // Word 6 numbering (\pn)
    Pn,
    PnLevelBullet,
    PnLevelBody,
    PnLevelContinue,
    PnLevelOutline,
    PnArabic,
    PnUpperRoman,
    PnLowerRoman,
    PnUpperLetter,
    PnLowerLetter,
    PnOtherFormat,  // ordinals and numbers in words, which a QTextList cannot show
    PnStart,
    PnTextBefore,
    PnTextAfter,
};

struct KeywordInfo {
    Keyword keyword = Keyword::Unknown;
    char16_t ch = 0;  // the character of Keyword::Character
};

// What a control word (without backslash and parameter) means to the reader.
KeywordInfo keywordInfo(std::string_view name);

}  // namespace platform::rtf
