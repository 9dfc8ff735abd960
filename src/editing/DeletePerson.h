#pragma once

#include "io/Pump.h"
#include "store/PersonStore.h"

#include <QString>

namespace vexal::editing {

// Shown when the record to delete cannot be found (no row selected, a position past the end
// of the file), with the information icon.
extern const QString kDeleteProblemText;    // "파일 삭제명령에 문제가 있습니다."
extern const QString kDeleteProblemCaption; // "예외 표시기"

enum class DeleteOutcome {
    Deleted,  // the file has been rewritten without the record
    NoRoom,   // too little free space: show store::kNoRoomText / store::kNoRoomCaption
    NoRecord, // `index` names no record: show kDeleteProblemText / kDeleteProblemCaption
    Changed,  // the file no longer holds the chosen record at `index` (another program changed
              // it): nothing written; show store::kBookChangedText and load the list again
    Failed,   // reading or replacing the file failed (see `error`): the old file is whole
};

struct DeleteResult {
    DeleteOutcome outcome = DeleteOutcome::Failed;
    QString error;               // for Failed: what went wrong, for the user
    bool replaceRefused = false; // for Failed: the new file was refused its place (file in use)
    qint32 recordCount = 0;      // the store's record count afterwards
};

// Deletes record `index` (0 = the first record of the file; negative = no row selected),
// which must be byte for byte `chosen`, the record read with the selection: checks the free
// space, then rewrites the file through "Temporary.wrt" with every other record the file
// holds in its order. When the record there is another one, or the file no longer reaches
// `index`, nothing is written (Changed). The store's record count becomes the new file's count
// after a successful replace; after a failure it stays as it was.
DeleteResult deletePerson(store::PersonStore &store, qint64 index, const store::PersonRecord &chosen,
                          io::Pump *pump = nullptr);

} // namespace vexal::editing
