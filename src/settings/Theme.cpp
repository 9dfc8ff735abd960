#include "settings/Theme.h"

#include "settings/ColorText.h"
#include "settings/Settings.h"

namespace vexal::settings {

ThemeColors ReadTheme(const IniFile &file)
{
    ThemeColors colors;
    colors.hasBorder = TextToColor(BorderColorText(file), &colors.border, &colors.error);
    if (!colors.hasBorder)
        return colors;
    colors.hasFlat = TextToColor(ColorFlatText(file), &colors.flat, &colors.error);
    return colors;
}

} // namespace vexal::settings
