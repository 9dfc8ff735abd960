#include "settings/ColorText.h"

#include "settings/WholeNumber.h"

namespace vexal::settings {
namespace {

constexpr std::array<ColorName, kColorNameCount> kColorNames{{
    {"clBlack", 0x000000u},
    {"clMaroon", 0x000080u},
    {"clGreen", 0x008000u},
    {"clOlive", 0x008080u},
    {"clNavy", 0x800000u},
    {"clPurple", 0x800080u},
    {"clTeal", 0x808000u},
    {"clGray", 0x808080u},
    {"clSilver", 0xC0C0C0u},
    {"clRed", 0x0000FFu},
    {"clLime", 0x00FF00u},
    {"clYellow", 0x00FFFFu},
    {"clBlue", 0xFF0000u},
    {"clFuchsia", 0xFF00FFu},
    {"clAqua", 0xFFFF00u},
    {"clWhite", 0xFFFFFFu},
    {"clScrollBar", kSystemColorBase + 0},
    {"clBackground", kSystemColorBase + 1},
    {"clActiveCaption", kSystemColorBase + 2},
    {"clInactiveCaption", kSystemColorBase + 3},
    {"clMenu", kSystemColorBase + 4},
    {"clWindow", kSystemColorBase + 5},
    {"clWindowFrame", kSystemColorBase + 6},
    {"clMenuText", kSystemColorBase + 7},
    {"clWindowText", kSystemColorBase + 8},
    {"clCaptionText", kSystemColorBase + 9},
    {"clActiveBorder", kSystemColorBase + 10},
    {"clInactiveBorder", kSystemColorBase + 11},
    {"clAppWorkSpace", kSystemColorBase + 12},
    {"clHighlight", kSystemColorBase + 13},
    {"clHighlightText", kSystemColorBase + 14},
    {"clBtnFace", kSystemColorBase + 15},
    {"clBtnShadow", kSystemColorBase + 16},
    {"clGrayText", kSystemColorBase + 17},
    {"clBtnText", kSystemColorBase + 18},
    {"clInactiveCaptionText", kSystemColorBase + 19},
    {"clBtnHighlight", kSystemColorBase + 20},
    {"cl3DDkShadow", kSystemColorBase + 21},
    {"cl3DLight", kSystemColorBase + 22},
    {"clInfoText", kSystemColorBase + 23},
    {"clInfoBk", kSystemColorBase + 24},
    {"clNone", kColorNone},
}};

} // namespace

const std::array<ColorName, kColorNameCount> &colorNames()
{
    return kColorNames;
}

QString colorToText(quint32 color)
{
    for (const ColorName &entry : kColorNames) {
        if (entry.value == color)
            return QString::fromLatin1(entry.name);
    }
    const QString digits = QString::number(color, 16).rightJustified(8, QLatin1Char('0'));
    return QStringLiteral("0x") + digits.toUpper();
}

bool textToColor(const QString &text, quint32 *value, QString *error)
{
    for (const ColorName &entry : kColorNames) {
        if (text.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0) {
            *value = entry.value;
            return true;
        }
    }
    if (detail::parseWholeNumber(text, true, value))
        return true;
    if (error)
        *error = QStringLiteral("'%1' is not a valid integer value").arg(text);
    return false;
}

} // namespace vexal::settings
