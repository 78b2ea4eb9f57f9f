#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <cstdint>
#include <unordered_map>

namespace platform::rtf {

// Windows code pages RTF names by number (\ansicpg, \cpg) or implies (\mac, \pc, \pca, \fcharset).
enum Codepage : int {
    CpDocument = 0,  // a font without a code page of its own follows the document's
    CpOemUs = 437,
    CpOemLatin1 = 850,
    CpThai = 874,
    CpJapanese = 932,
    CpChineseSimplified = 936,
    CpKorean = 949,
    CpChineseTraditional = 950,
    CpCentralEurope = 1250,
    CpCyrillic = 1251,
    CpWestern = 1252,
    CpGreek = 1253,
    CpTurkish = 1254,
    CpHebrew = 1255,
    CpArabic = 1256,
    CpBaltic = 1257,
    CpVietnamese = 1258,
    CpJohab = 1361,
    CpMacRoman = 10000,
    CpMacJapanese = 10001,
    CpMacChineseTraditional = 10002,
    CpMacKorean = 10003,
    CpMacArabic = 10004,
    CpMacHebrew = 10005,
    CpMacGreek = 10006,
    CpMacCyrillic = 10007,
    CpMacChineseSimplified = 10008,
    CpMacThai = 10021,
    CpMacCentralEurope = 10029,
    CpMacTurkish = 10081,
};

// The code page of a font's \fcharset; CpDocument for the ANSI, default and symbol sets.
int charsetCodepage(int64_t charset);
// Whether text in the code page mixes one- and two-byte characters.
bool isDoubleByte(int codepage);

// Decodes runs of bytes by code page, one cached converter per code page. Code pages without a
// converter on this system decode byte for byte as Windows-1252.
class CodepageDecoder {
public:
    // A double-byte character cut by the end of the bytes becomes U+FFFD: the next run is in
    // another font and never completes it.
    QString decode(int codepage, const QByteArray &bytes);

private:
    std::unordered_map<int, QStringDecoder> m_decoders;
};

}  // namespace platform::rtf
