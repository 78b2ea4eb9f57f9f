#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringView>

// How the characters of the rich text box's Text() are kept in its QTextDocument.
//
// Binary content (one character per byte) keeps exactly one document character per character
// of Text(), so document positions are Text() positions. Characters without a glyph of their own
// are stored as visible stand-ins that the Windows-1252 characters of binary text never use:
//   LF          -> paragraph break (U+2029)
//   CR          -> U+240D "␍" when an LF follows it, else a line separator (U+2028) that breaks
//                  the line on screen; both read back as CR, whatever follows later
//   other C0    -> U+2400 + code ("␀", "␁", ...), tab excepted
//   DEL         -> U+2421 "␡"
//   soft hyphen -> U+2010 "‐" (Qt would not draw it)
//
// Rich content reads each paragraph break as CR LF and a line break as VT; an embedded picture
// reads as a blank.
namespace platform::richtextchars {

inline constexpr char16_t ParagraphBreak = 0x2029;
inline constexpr char16_t LineBreak = 0x2028;
inline constexpr char16_t CrGlyph = 0x240D;
inline constexpr char16_t ObjectReplacement = 0xFFFC;

// The document form of binary text inserted before the document character `next` (or before
// nothing: QChar()).
QString binaryToDocument(QStringView text, QChar next);
// A character of binary content that the box draws itself: the stand-ins above and the C1
// controls U+0080 ... U+009F (the unassigned bytes 81 8D 8F 90 9D), which fonts do not draw.
bool isStandIn(QChar doc);

// The binary text of document characters.
QString binaryFromDocument(QStringView doc);
QChar binaryFromDocument(QChar doc);

// The document form of text inserted into rich content: CR LF, CR and LF each end a paragraph,
// VT breaks a line.
QString richToDocument(QStringView text);
// Rich content as Text() reads it.
QString richFromDocument(QStringView doc);

// Data that the RTF reader takes (it begins with "{\rtf").
bool isRtf(const QByteArray &data);
// The characters of RTF as rich content reads them.
QString charactersOfRtf(const QByteArray &rtf);

}  // namespace platform::richtextchars
