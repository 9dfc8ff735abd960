#pragma once

class QWidget;

namespace vexal::ui {

// A text box takes some keys for itself before a window's short-cuts see them (Ctrl+A selects
// all, Ctrl+U clears the line). Inside `box` every key that is one of its window's short-cuts
// reaches the window's command instead, as the menus promise; all other keys stay the box's.
void giveWindowShortcutsPrecedence(QWidget *box);

} // namespace vexal::ui
