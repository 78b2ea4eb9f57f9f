/*
 * Decodes RTF text bytes by Windows code page number. charsetCodepage turns a font's \fcharset
 * into a code page, codecName names the converter for it, and CodepageDecoder::decode keeps one
 * QStringDecoder per code page. Code page 1252, and any page whose converter is invalid, go
 * through codec::decodeBinary instead. Double-byte pages get a trailing space so that a lead byte
 * cut off at the end of a run comes out as U+FFFD. Converter substitutes are then shown as U+FFFD.
 */
#include "platform/rtf/rtfcodepage.h"

#include "platform/core/codec.h"

namespace platform::rtf {

namespace {

// \fcharset values of the RTF font table.
enum Charset : int {
    AnsiCharset = 0,
    DefaultCharset = 1,
    SymbolCharset = 2,
    MacRomanCharset = 77,
    MacShiftJisCharset = 78,
    MacHangulCharset = 79,
    MacGb2312Charset = 80,
    MacBig5Charset = 81,
    MacJohabCharset = 82,
    MacHebrewCharset = 83,
    MacArabicCharset = 84,
    MacGreekCharset = 85,
    MacTurkishCharset = 86,
    MacThaiCharset = 87,
    MacEastEuropeCharset = 88,
    MacRussianCharset = 89,
    ShiftJisCharset = 128,
    HangulCharset = 129,
    JohabCharset = 130,
    Gb2312Charset = 134,
    Big5Charset = 136,
    GreekCharset = 161,
    TurkishCharset = 162,
    VietnameseCharset = 163,
    HebrewCharset = 177,
    ArabicCharset = 178,
    ArabicTraditionalCharset = 179,
    ArabicUserCharset = 180,
    HebrewUserCharset = 181,
    BalticCharset = 186,
    RussianCharset = 204,
    ThaiCharset = 222,
    EastEuropeCharset = 238,
    PcCharset = 254,
    OemCharset = 255,
};

// ICU's names for the code pages; where ICU has no converter the nearest Windows code page.
QByteArray codecName(int codepage)
{
    // Most pages fall through to the "windows-N" form, for example 1251 gives "windows-1251".
    switch (codepage) {
    case CpOemUs: return "IBM437";
    case CpOemLatin1: return "IBM850";
    case CpJapanese:
    // Both Japanese pages share one converter name, as do the two traditional Chinese pages below.
    case CpMacJapanese: return "windows-31j";
    case CpChineseSimplified: return "GBK";
    case CpMacChineseSimplified: return "GB2312";
    case CpKorean: return "windows-949";
    case CpMacKorean: return "EUC-KR";
    case CpChineseTraditional:
    case CpMacChineseTraditional: return "Big5";
    case CpMacRoman: return "macintosh";
    case CpMacGreek: return "x-mac-greek";
    case CpMacCyrillic: return "x-mac-cyrillic";
    case CpMacCentralEurope: return "x-mac-ce";
    case CpMacTurkish: return "x-mac-turkish";
    // These Mac pages use the Windows converter of the same script.
    case CpMacHebrew: return "windows-1255";
    case CpMacArabic: return "windows-1256";
    case CpMacThai: return "windows-874";
    // Whether a converter by this name exists is decided in decode, through
    // QStringDecoder::isValid.
    default: return "windows-" + QByteArray::number(codepage);
    }
}

// ICU's converters put the ASCII substitute (U+001A) where bytes have no character; the reader
// shows U+FFFD there, as for every other undecodable byte.
QString substitutesShown(QString text, const QByteArray &bytes)
{
    // When the input itself holds a 0x1A byte, no U+001A is replaced, because real ones can't be
    // told from substitutes. Otherwise every U+001A becomes U+FFFD.
    if (!bytes.contains('\x1A'))
        text.replace(QChar(0x1A), QChar::ReplacementCharacter);
    return text;
}

}  // namespace

int charsetCodepage(int64_t charset)
{
    // Each Mac charset maps to its Mac page except MacJohab, which shares CpJohab with
    // JohabCharset.
    switch (charset) {
    case MacRomanCharset: return CpMacRoman;
    case MacShiftJisCharset: return CpMacJapanese;
    case MacHangulCharset: return CpMacKorean;
    case MacGb2312Charset: return CpMacChineseSimplified;
    case MacBig5Charset: return CpMacChineseTraditional;
    case MacJohabCharset: return CpJohab;
    case MacHebrewCharset: return CpMacHebrew;
    case MacArabicCharset: return CpMacArabic;
    case MacGreekCharset: return CpMacGreek;
    case MacTurkishCharset: return CpMacTurkish;
    case MacThaiCharset: return CpMacThai;
    case MacEastEuropeCharset: return CpMacCentralEurope;
    case MacRussianCharset: return CpMacCyrillic;
    case ShiftJisCharset: return CpJapanese;
    case HangulCharset: return CpKorean;
    case JohabCharset: return CpJohab;
    case Gb2312Charset: return CpChineseSimplified;
    case Big5Charset: return CpChineseTraditional;
    case GreekCharset: return CpGreek;
    case TurkishCharset: return CpTurkish;
    case VietnameseCharset: return CpVietnamese;
    case HebrewCharset:
    case HebrewUserCharset: return CpHebrew;
    case ArabicCharset:
    case ArabicTraditionalCharset:
    case ArabicUserCharset: return CpArabic;
    case BalticCharset: return CpBaltic;
    case RussianCharset: return CpCyrillic;
    case ThaiCharset: return CpThai;
    case EastEuropeCharset: return CpCentralEurope;
    // PC maps to OEM US (437) and OEM to OEM Latin-1 (850).
    case PcCharset: return CpOemUs;
    case OemCharset: return CpOemLatin1;
    case AnsiCharset:
    case DefaultCharset:
    case SymbolCharset:
    // Any charset not listed also gets CpDocument, the document's own code page.
    default: return CpDocument;
    }
}

// Johab and the four Mac Asian pages count as double-byte too.
bool isDoubleByte(int codepage)
{
    switch (codepage) {
    case CpJapanese:
    case CpChineseSimplified:
    case CpKorean:
    case CpChineseTraditional:
    case CpJohab:
    case CpMacJapanese:
    case CpMacChineseTraditional:
    case CpMacKorean:
    case CpMacChineseSimplified: return true;
    default: return false;
    }
}

QString CodepageDecoder::decode(int codepage, const QByteArray &bytes)
{
    // Code page 1252 never goes through a converter.
    if (codepage == CpWestern)
        return codec::decodeBinary(bytes);
    auto it = m_decoders.find(codepage);
    if (it == m_decoders.end())
        it = m_decoders.emplace(codepage, QStringDecoder(codecName(codepage).constData())).first;
    QStringDecoder &decoder = it->second;
    if (!decoder.isValid())
        return codec::decodeBinary(bytes);
    // Single-byte pages carry no state from one byte to the next, so the bytes decode as they are.
    if (!isDoubleByte(codepage))
        return substitutesShown(decoder.decode(bytes), bytes);
    // A space is never the second byte of a character: after a lone lead byte it makes the
    // converter show the lead byte as U+FFFD instead of keeping it for bytes that never come.
    QString text = decoder.decode(bytes + ' ');
    // The decoder is shared by every run in this code page, so no partial state may reach the next
    // run.
    decoder.resetState();
    // Only a space that really ends the output is cut.
    if (text.endsWith(u' '))
        text.chop(1);
    return substitutesShown(text, bytes);
}

}  // namespace platform::rtf
