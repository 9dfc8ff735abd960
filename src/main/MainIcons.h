#pragma once

#include <QIcon>

namespace vexal::main {

// Pictures of the main window, drawn by the program itself so that they stay sharp at any
// size and need no image files.
enum class ToolIcon { Refresh, Print, Sort, Find, Setup, Exit, Add, Edit, Delete, Previous, Next, Go };

QIcon toolIcon(ToolIcon icon);
// The person picture of the list, the window and the notification area (16 and 32 pixels).
QIcon personIcon();

} // namespace vexal::main
