#include "editing/DeleteProgressDialog.h"

#include "editing/DeletePerson.h"
#include "editing/UpdatePerson.h"
#include "store/AddressBook.h"
#include "store/Messages.h"
#include "ui/Icons.h"
#include "ui/MessageBox.h"

namespace vexal::editing {

DeleteProgressDialog::DeleteProgressDialog(store::AddressBook &book, qint64 recordIndex,
                                           const store::PersonRecord &chosen, QWidget *parent)
    : ui::ProgressDialog(parent), m_book(book), m_recordIndex(recordIndex), m_chosen(chosen)
{
    setObjectName(QStringLiteral("deleteProgressDialog"));
    setWindowTitle(QStringLiteral("데이타 삭제중..."));
    setContents(ui::loadingPicture(128), QStringLiteral("데이타 삭제중...\n잠시만 기다리시기 바랍니다."));
    setFixedSize(340, 255);
}

DeleteOutcome DeleteProgressDialog::deletePerson(store::AddressBook &book, qint64 recordIndex,
                                                 const store::PersonRecord &chosen, QWidget *parent,
                                                 io::Pump *pump)
{
    const DeleteResult result = editing::deletePerson(book.store(), recordIndex, chosen, pump);
    switch (result.outcome) {
    case DeleteOutcome::Deleted:
        break;
    case DeleteOutcome::Changed:
        ui::MessageBox::show(parent, store::kBookChangedCaption, store::kBookChangedText, ui::Icon::Warning,
                             ui::Buttons::Ok);
        break;
    case DeleteOutcome::NoRoom:
        ui::MessageBox::show(parent, store::kNoRoomCaption, store::kNoRoomText, ui::Icon::Error,
                             ui::Buttons::Ok);
        break;
    case DeleteOutcome::NoRecord:
        ui::MessageBox::show(parent, kDeleteProblemCaption, kDeleteProblemText, ui::Icon::Information,
                             ui::Buttons::Ok);
        break;
    case DeleteOutcome::Failed:
        // The address book was left whole: say so rather than pretend the person is gone. A
        // refused replace means another program holds the file; anything else is the
        // command's own problem.
        if (result.replaceRefused)
            ui::MessageBox::plain(parent, kInUseText);
        else
            ui::MessageBox::show(parent, kDeleteProblemCaption, kDeleteProblemText, ui::Icon::Information,
                                 ui::Buttons::Ok);
        break;
    }
    return result.outcome;
}

void DeleteProgressDialog::doWork()
{
    m_outcome = deletePerson(m_book, m_recordIndex, m_chosen, parentWidget(), &pump());
}

} // namespace vexal::editing
