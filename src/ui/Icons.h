#pragma once

#include <QIcon>
#include <QPixmap>

namespace vexal::ui {

// Pictures of the windows, drawn by the program itself so that they stay sharp at any
// size and need no image files.
enum class ToolIcon { Refresh, Print, Sort, Find, Setup, Exit, Add, Edit, Delete, Previous, Next, Go };

QIcon toolIcon(ToolIcon icon);
// The person picture of the list, the window and the notification area (16 and 32 pixels).
QIcon personIcon();

// The progress windows' picture: a stack of records with a turning arrow, `size` pixels square.
QPixmap loadingPicture(int size = 64);

} // namespace vexal::ui
