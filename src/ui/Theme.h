#pragma once

#include <QtGlobal>

namespace vexal::ui {

// The two colours every themed window paints its flat controls with: the border and the face
// behind the text, as colour values (0x00BBGGRR or a system colour). The main window keeps the
// theme in force and hands it to each window it opens.
struct Theme {
    quint32 border = 0;
    quint32 flat = 0;
};

} // namespace vexal::ui
