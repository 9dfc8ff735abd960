#pragma once

#include "io/Pump.h"
#include "ui/ProgressDialog.h"

namespace vexal::store {
class AddressBook;
}

namespace vexal::editing {

// The sort command's progress window "데이타 정렬중...": sorts the address book by name while
// its bar moves; the opener then shows page 1.
class SortProgressDialog : public ui::ProgressDialog {
    Q_OBJECT

public:
    SortProgressDialog(store::AddressBook &book, QWidget *parent);

    // The sort work, the same with and without the window; reports any refusal or failure in
    // boxes over `parent`.
    static void sortByName(store::AddressBook &book, QWidget *parent, io::Pump *pump);

protected:
    void doWork() override;

private:
    store::AddressBook &m_book;
};

} // namespace vexal::editing
