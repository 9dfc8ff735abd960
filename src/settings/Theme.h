#pragma once

#include "settings/IniFile.h"

#include <QString>

namespace vexal::settings {

// The two theme colours as the settings file holds them (USER/BorderColor and USER/ColorFlat,
// the defaults when missing). The border colour is read first: when a text cannot be read,
// the colours read before it stay usable and `error` holds the conversion error
// ("'<text>' is not a valid integer value"); nothing after the failure is read.
struct ThemeColors {
    bool hasBorder = false;
    quint32 border = 0;
    bool hasFlat = false;
    quint32 flat = 0;
    QString error; // empty when both colours were read

    bool complete() const { return error.isEmpty(); }
};

ThemeColors readTheme(const IniFile &file);

} // namespace vexal::settings
