#pragma once

#include "editing/SortRecords.h"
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

    // The sort work, the same with and without the window: sorts every record the file holds
    // and reports any refusal or failure in boxes over `parent`. Changed means another program
    // changed the book and it must be counted again.
    static SortOutcome sortByName(store::AddressBook &book, QWidget *parent, io::Pump *pump);

    // How the work ended (Failed until it has run).
    SortOutcome outcome() const { return m_outcome; }

protected:
    void doWork() override;

private:
    store::AddressBook &m_book;
    SortOutcome m_outcome = SortOutcome::Failed;
};

} // namespace vexal::editing
