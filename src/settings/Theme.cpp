#include "settings/Theme.h"

#include "settings/ColorText.h"
#include "settings/Settings.h"

namespace vexal::settings {

ThemeColors readTheme(const IniFile &file)
{
    ThemeColors colors;
    colors.hasBorder = textToColor(borderColorText(file), &colors.border, &colors.error);
    if (!colors.hasBorder)
        return colors;
    colors.hasFlat = textToColor(flatColorText(file), &colors.flat, &colors.error);
    return colors;
}

} // namespace vexal::settings
