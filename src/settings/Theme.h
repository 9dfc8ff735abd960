#pragma once

#include "settings/IniFile.h"

#include <QString>

namespace vexal::settings {

// The two colours every themed window paints its flat controls with: the border and the face
// behind the text, as colour values (0x00BBGGRR or a system colour). The main window keeps the
// theme in force and hands it to each window it opens.
struct Theme {
    quint32 border = 0;
    quint32 flat = 0;
};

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
