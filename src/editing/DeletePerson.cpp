#include "editing/DeletePerson.h"

#include "io/FileSystem.h"

namespace vexal::editing {

const QString kDeleteProblemText = QStringLiteral("파일 삭제명령에 문제가 있습니다.");
const QString kDeleteProblemCaption = QStringLiteral("예외 표시기");

namespace {

// Whole records the file holds now; -1 when its size cannot be read.
qint64 wholeRecords(const store::PersonStore &store)
{
    const qint64 size = io::FileSystem::current().fileSize(store.fileName());
    return size < 0 ? -1 : size / store::kRecordSize;
}

} // namespace

DeleteResult deletePerson(store::PersonStore &store, qint64 index, const store::PersonRecord &chosen,
                          io::Pump *pump)
{
    DeleteResult result;
    result.recordCount = store.recordCount();
    if (!store.hasRoomForRewrite()) {
        result.outcome = DeleteOutcome::NoRoom;
        return result;
    }
    // The record must be one the list shows and one the file still holds: a rewrite that
    // drops nothing would otherwise pass for a delete.
    if (index < 0 || index >= store.recordCount()) {
        result.outcome = DeleteOutcome::NoRecord;
        return result;
    }
    if (index >= wholeRecords(store)) { // shortened since the count
        result.outcome = DeleteOutcome::Changed;
        return result;
    }

    const io::Status s = store.rewrite(QStringLiteral("Temporary.wrt"), nullptr, index, &chosen, pump);
    if (!s && s.isFileChanged()) {
        result.outcome = DeleteOutcome::Changed;
        result.error = s.message();
        return result;
    }
    if (!s) {
        // The old file is whole and the count stays true to it.
        result.outcome = DeleteOutcome::Failed;
        result.error = s.message();
        result.replaceRefused = s.isReplaceRefused();
        return result;
    }
    result.outcome = DeleteOutcome::Deleted;
    result.recordCount = store.recordCount();
    return result;
}

} // namespace vexal::editing
