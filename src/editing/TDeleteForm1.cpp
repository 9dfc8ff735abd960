/*
 * Runs the delete and sort commands behind progress windows. Each window's DoWork hands the main
 * window and its own pump to a static work method, which calls the record operation and turns its
 * outcome into a message box; FinishWork then reloads the list. The static methods use no member
 * of the progress window, so they can run without one.
 */
#include "editing/TDeleteForm1.h"

#include "editing/DeletePerson.h"
#include "editing/SortRecords.h"
#include "editing/UpdatePerson.h"
#include "main/TMainForm.h"
#include "main/TWaitForm.h"
#include "store/Messages.h"
#include "ui/MessageBox.h"

namespace vexal::editing {
namespace {

void showNoRoom(QWidget *parent)
{
    ui::MessageBox::show(parent, store::kNoRoomText, store::kNoRoomCaption, ui::Icon::Error, ui::Buttons::Ok);
}

} // namespace

TDeleteForm1::TDeleteForm1(main::TMainForm *main) : ui::TProgressForm(main), m_main(main)
{
    setObjectName(QStringLiteral("DeleteForm1"));
    setWindowTitle(QStringLiteral("데이타 삭제중..."));
    setContents(main::loadingPicture(128), QStringLiteral("데이타 삭제중...\n잠시만 기다리시기 바랍니다."));
    setFixedSize(340, 255);
}

bool TDeleteForm1::DeleteWork(main::TMainForm *main, io::Pump *pump)
{
    const qint64 index = main->selectedRecord();
    store::PersonRecord chosen{};
    // The index test comes first so that a negative index, meaning no selected record, never
    // reaches ReadRecord; chosen then keeps its initial zeroes. After a failed read it is zeroed
    // again, which discards whatever the read left in it.
    if (index >= 0 && !main->Store.ReadRecord(index, &chosen))
        chosen = store::PersonRecord{}; // no record to match: the delete writes nothing
    const DeleteResult result = DeletePerson(main->Store, index, chosen, pump);
    switch (result.outcome) {
    case DeleteOutcome::Deleted:
        main->updateCountPanel();
        return true;
    case DeleteOutcome::NoRoom:
        showNoRoom(main);
        break;
    case DeleteOutcome::NoRecord:
        ui::MessageBox::show(main, kDeleteProblemText, kDeleteProblemCaption, ui::Icon::Information,
                             ui::Buttons::Ok);
        break;
    case DeleteOutcome::Changed:
        ui::MessageBox::show(main, store::kBookChangedText, store::kBookChangedCaption, ui::Icon::Warning,
                             ui::Buttons::Ok);
        break;
    case DeleteOutcome::Failed:
        // The address book was left whole: say so rather than pretend the person is gone. A
        // refused replace means another program holds the file; anything else is the
        // command's own problem.
        if (result.replaceRefused)
            ui::MessageBox::plain(main, kInUseText);
        else
            ui::MessageBox::show(main, kDeleteProblemText, kDeleteProblemCaption, ui::Icon::Information,
                                 ui::Buttons::Ok);
        break;
    }
    return false;
}

void TDeleteForm1::DoWork()
{
    // The result can be dropped: DeleteWork has already shown any message, and FinishWork reloads
    // the list without asking how the delete ended.
    DeleteWork(m_main, &pump());
}

void TDeleteForm1::FinishWork()
{
    // Reloading after a refusal matters too: with the Changed outcome the rows on screen may no
    // longer match the file.
    m_main->ReloadList();
}

TWaitForm1::TWaitForm1(main::TMainForm *main) : ui::TProgressForm(main), m_main(main)
{
    setObjectName(QStringLiteral("WaitForm1"));
    setWindowTitle(QStringLiteral("데이타 정렬중..."));
    setContents(main::loadingPicture(128), QStringLiteral("데이타 정렬중...\n잠시만 기다려 주시기 바랍니다."));
    setFixedSize(340, 255);
}

void TWaitForm1::SortWork(main::TMainForm *main, io::Pump *pump)
{
    // Both ends are inclusive and rest on the last count. With RecordCount 5 the range is 0 to 4,
    // so a record another program has since appended at position 5 keeps its place. With
    // RecordCount 0 the upper end is -1, an empty range.
    const SortResult result = SortRecords(main->Store, 0, main->Store.RecordCount - 1, pump);
    switch (result.outcome) {
    case SortOutcome::Sorted:
        break;
    case SortOutcome::NoRoom:
        showNoRoom(main);
        break;
    case SortOutcome::Unreadable:
        ui::MessageBox::plain(main, kSortOpenFailedText);
        break;
    case SortOutcome::Failed:
        ui::MessageBox::plain(main, kInUseText);
        break;
    case SortOutcome::Changed:
        ui::MessageBox::show(main, store::kBookChangedText, store::kBookChangedCaption, ui::Icon::Warning,
                             ui::Buttons::Ok);
        break;
    }
}

void TWaitForm1::DoWork()
{
    SortWork(m_main, &pump());
}

void TWaitForm1::FinishWork()
{
    // Sorting moves records, so a position taken from the old list may belong to another person
    // until this reload.
    m_main->ReloadList();
}

} // namespace vexal::editing
