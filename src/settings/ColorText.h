#pragma once

#include <QString>

#include <array>

// Colours as the settings file holds them. A colour value is 32 bits in the Windows layout:
// 0x00BBGGRR for a plain colour (red in the lowest byte), 0x80000000 + index for one of the
// desktop scheme's 25 system colours, and 0x1FFFFFFF for "no colour" (clNone).
namespace vexal::settings {

constexpr quint32 kSystemColorBase = 0x80000000u;
constexpr quint32 kColorNone = 0x1FFFFFFFu;

// The theme's colours when the settings file names none: a medium green border and a pale
// cream face.
constexpr quint32 kDefaultBorderColor = 0x007ACB69u;
constexpr quint32 kDefaultFlatColor = 0x00D0F0F0u;

struct ColorName {
    const char *name; // "clRed", ...
    quint32 value;
};

constexpr int kColorNameCount = 42;

// The named colours in their fixed order: the 16 plain colours, the 25 system colours
// (clScrollBar = 0x80000000 ... clInfoBk = 0x80000018), then clNone. A colour picker lists
// them from here.
const std::array<ColorName, kColorNameCount> &colorNames();

// The colour's name when the table holds it (the first match in table order), otherwise
// "0x" and the 32 bits as eight upper-case hexadecimal digits ("0x007ACB69").
QString colorToText(quint32 color);

// A name of the table, compared without regard to letter case, or a whole number: blanks in
// front, an optional sign, then hexadecimal digits after "$", "x", "X", "0x" or "0X", or
// decimal digits, and nothing after them. Numbers are 32-bit: decimal from -2147483648 to
// 2147483647, hexadecimal up to 0xFFFFFFFF. A negative number is taken as its 32-bit two's
// complement ("-1" is 0xFFFFFFFF, "-2147483643" is 0x80000005, clWindow), so every value
// colorToText writes reads back unchanged. Values are not checked further: "-1" is accepted
// though it names no colour.
// On failure `*value` is untouched and `*error` (when given) is
// "'<text>' is not a valid integer value".
bool textToColor(const QString &text, quint32 *value, QString *error);

} // namespace vexal::settings
