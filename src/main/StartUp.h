#pragma once

#include <QString>

class QWidget;

namespace vexal::store {
class BookLock;
}

// The steps of starting the program that come before the main window.
namespace vexal::main {

// The address book's file as the settings name it: `FileName` + ".DBZ" in the working folder,
// its name matched without regard to letter case.
QString bookFileFromSettings();

// Takes the book's lock for the whole run. When another copy of the program (or the companion
// while it writes) holds it, says that the book is open in another window and returns false:
// the program ends without touching the book. A lock that cannot be made at all (a folder
// without write access) is reported, and the program goes on without it.
bool lockBook(store::BookLock &lock, QWidget *parent = nullptr);

} // namespace vexal::main
