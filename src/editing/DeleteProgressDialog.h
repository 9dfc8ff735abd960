#pragma once

#include "io/Pump.h"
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
    // `recordIndex`: the position of the person to delete (the selected row's record).
    DeleteProgressDialog(store::AddressBook &book, qint64 recordIndex, QWidget *parent);

    // The delete work, the same with and without the window: deletes the person at
    // `recordIndex` and reports any refusal or failure in boxes over `parent`. True when the
    // person was deleted; the book's record count is then one less.
    static bool deletePerson(store::AddressBook &book, qint64 recordIndex, QWidget *parent,
                             io::Pump *pump);

    // Whether the work deleted the person.
    bool deleted() const { return m_deleted; }

protected:
    void doWork() override;

private:
    store::AddressBook &m_book;
    qint64 m_recordIndex;
    bool m_deleted = false;
};

} // namespace vexal::editing
