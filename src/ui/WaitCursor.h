#pragma once

#include <QApplication>

namespace vexal::ui {

// The wait cursor for as long as the object lives: while a command reads or writes a whole
// file, or works out a password's hash.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace vexal::ui
