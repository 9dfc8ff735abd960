#pragma once

class QLineEdit;

namespace vexal::access {

// Makes the box show "*" for every character typed (whatever the style's own password
// character is) and keeps the text from being copied out of it.
void showAsAsterisks(QLineEdit *box);

} // namespace vexal::access
