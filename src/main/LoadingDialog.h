#pragma once

#include "ui/ProgressDialog.h"

namespace vexal::search {
class PersonFinder;
}

namespace vexal::store {
class AddressBook;
}

namespace vexal::main {

// The loading window of the refresh command "데이타 로딩...": counts the DBZ file again into
// the book's record count while its bar moves, building the search index from the records it
// reads; the opener then shows page 1. A missing or unreadable file is reported and counts 0;
// it is not created here.
class LoadingDialog : public ui::ProgressDialog {
    Q_OBJECT

public:
    LoadingDialog(store::AddressBook &book, search::PersonFinder &finder, QWidget *parent);

protected:
    void doWork() override;

private:
    store::AddressBook &m_book;
    search::PersonFinder &m_finder;
};

} // namespace vexal::main
