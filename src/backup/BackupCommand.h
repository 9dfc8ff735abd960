#pragma once

class QWidget;

namespace vexal::store {
class PersonStore;
}

namespace vexal::backup {

// "DB 백업": makes today's backup of the address book's DBZ file and tells the user how it went,
// in boxes over `parent`. When today's backup exists already the user is asked whether to
// overwrite it. The DBZ file is only read.
void backUpBook(const store::PersonStore &store, QWidget *parent);

} // namespace vexal::backup
