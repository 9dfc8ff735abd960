#include "editing/SortProgressDialog.h"

#include "editing/SortRecords.h"
#include "editing/UpdatePerson.h"
#include "store/AddressBook.h"
#include "store/Messages.h"
#include "ui/Icons.h"
#include "ui/MessageBox.h"

namespace vexal::editing {

// The book is held by reference, so it must outlive the dialog.
SortProgressDialog::SortProgressDialog(store::AddressBook &book, QWidget *parent)
    : ui::ProgressDialog(parent), m_book(book)
{
    setObjectName(QStringLiteral("sortProgressDialog"));
    setWindowTitle(QStringLiteral("데이타 정렬중..."));
    setContents(ui::loadingPicture(128), QStringLiteral("데이타 정렬중...\n잠시만 기다려 주시기 바랍니다."));
    setFixedSize(340, 255);
}

SortOutcome SortProgressDialog::sortByName(store::AddressBook &book, QWidget *parent, io::Pump *pump,
                                           std::vector<quint32> *order)
{
    const SortResult result = sortAllRecords(book.store(), pump, order);
    switch (result.outcome) {
    case SortOutcome::Sorted:
        break;
    case SortOutcome::Changed:
        ui::MessageBox::show(parent, store::kBookChangedCaption, store::kBookChangedText, ui::Icon::Warning,
                             ui::Buttons::Ok);
        break;
    case SortOutcome::NoRoom:
        ui::MessageBox::show(parent, store::kNoRoomCaption, store::kNoRoomText, ui::Icon::Error,
                             ui::Buttons::Ok);
        break;
    case SortOutcome::Unreadable:
        ui::MessageBox::plain(parent, kSortOpenFailedText);
        break;
    case SortOutcome::Failed:
        // A refused replace means another program holds the file; anything else (a full disk,
        // a failed write) is the sort's own failure, told with its reason.
        if (result.replaceRefused)
            ui::MessageBox::plain(parent, kInUseText);
        else
            ui::MessageBox::show(parent, kSortFailedCaption,
                                 result.error.isEmpty()
                                     ? kSortFailedText
                                     : kSortFailedText + QStringLiteral("\n\n") + result.error,
                                 ui::Icon::Error, ui::Buttons::Ok);
        break;
    }
    return result.outcome;
}

void SortProgressDialog::doWork()
{
    // Boxes go over the dialog's parent, not the dialog itself.
    m_outcome = sortByName(m_book, parentWidget(), &pump(), &m_order);
}

} // namespace vexal::editing
