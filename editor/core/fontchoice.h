#pragma once

#include <QString>

#include <cstdint>

// The font record of the character dialog and the display sizes of the BINARY window.
struct FontChoice {
    QString name;
    float size = 0.0f;  // points
    bool bold = false;
    bool italic = false;
    // The colour variant only.
    bool underline = false;
    bool strikeThru = false;
    uint32_t color = 0;  // 0x00BBGGRR
};

// The name a record without one is shown with, and the size that stands for 0.
inline const QString DefaultDialogFontName = QStringLiteral("MS Sans Serif");
constexpr float DefaultDialogFontSize = 8.0f;

// A record as the dialog starts from it: a missing name and a size of 0 replaced.
FontChoice PreparedForDialog(FontChoice font);
// The whole point size the dialog starts with (the size rounded).
int DialogStartPoints(float size);
// The chosen size as the dialog reports it: in tenths of a point, back to points.
float ChosenPoints(double points);
// "Bold" is a weight above the normal one (400 of 1000).
constexpr int NormalFontWeight = 400;
constexpr bool IsBoldWeight(int weight) { return weight > NormalFontWeight; }

// The three sizes of the rich window in BINARY mode: Small, Middle and Large.
enum FontDim : int { FontDimSmall = 0, FontDimMiddle = 1, FontDimLarge = 2 };
constexpr float FontDimSizes[] = {10.0f, 14.0f, 18.0f};
// The size of an item; 0 for no item (-1) or one out of range.
float FontDimSize(int item);
// The item that shows a size: up to 10 Small, up to 14 Middle, otherwise Large.
int FontDimItem(float size);
