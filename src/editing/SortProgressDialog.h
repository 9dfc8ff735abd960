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
    // changed the book and it must be counted again. `order` (when given) receives the new
    // order of the records once the file is rewritten (see sortRecords); the opener keeps its
    // search index in step with it.
    static SortOutcome sortByName(store::AddressBook &book, QWidget *parent, io::Pump *pump,
                                  std::vector<quint32> *order = nullptr);

    // How the work ended (Failed until it has run), and the order it wrote.
    SortOutcome outcome() const { return m_outcome; }
    const std::vector<quint32> &order() const { return m_order; }

protected:
    void doWork() override;

private:
    store::AddressBook &m_book;
    SortOutcome m_outcome = SortOutcome::Failed;
    std::vector<quint32> m_order;
};

} // namespace vexal::editing
