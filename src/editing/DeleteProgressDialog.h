#pragma once

#include "editing/DeletePerson.h"
#include "io/Pump.h"
#include "store/PersonRecord.h"
#include "ui/ProgressDialog.h"

namespace vexal::store {
class AddressBook;
}

namespace vexal::editing {

// The delete command's progress window "데이타 삭제중...": deletes one person while its bar
// moves; the opener then shows page 1.
class DeleteProgressDialog : public ui::ProgressDialog {
    Q_OBJECT

public:
    // `recordIndex`: the position of the person to delete (the selected row's record), and
    // `chosen` that person's record as read when the user chose it.
    DeleteProgressDialog(store::AddressBook &book, qint64 recordIndex, const store::PersonRecord &chosen,
                         QWidget *parent);

    // The delete work, the same with and without the window: deletes the person at
    // `recordIndex` when the file still holds `chosen` there, and reports any refusal or
    // failure in boxes over `parent`. Deleted leaves the book's record count one less; Changed
    // means another program changed the book and it must be counted again.
    static DeleteOutcome deletePerson(store::AddressBook &book, qint64 recordIndex,
                                      const store::PersonRecord &chosen, QWidget *parent, io::Pump *pump);

    // How the work ended (Failed until it has run).
    DeleteOutcome outcome() const { return m_outcome; }

protected:
    void doWork() override;

private:
    store::AddressBook &m_book;
    qint64 m_recordIndex;
    store::PersonRecord m_chosen;
    DeleteOutcome m_outcome = DeleteOutcome::Failed;
};

} // namespace vexal::editing
