#pragma once

#include "io/Status.h"
#include "store/PersonStore.h"
#include "store/RecordBuilder.h"

namespace vexal::store {

// Texts shown when a save or an add is refused.
extern const QString kNoRoomText;      // "하드 용량이 부족합니다. ..."
extern const QString kNoRoomCaption;   // "하드 용량 부족"
extern const QString kNoNameText;      // "이름은 반드시 필요한 항목입니다."
extern const QString kNoNameCaption;   // "에러 발생"
extern const QString kKnownNameText;   // "이미 등록된 자료가 있습니다."
extern const QString kErrorCaption;    // "에러 보고"

enum class AddOutcome { Added, NoRoom, EmptyName, KnownName, Failed };

struct AddResult {
    AddOutcome outcome = AddOutcome::Failed;
    QString error;        // for Failed: what went wrong, for the user
    qint32 recordCount = 0; // for Added: the new number of records
};

// Adds a person in front of all others: checks the free space, refuses an empty name and a
// name already stored, then rewrites the file through "Temporary.tmp". The store's
// RecordCount is not changed; the caller refreshes.
AddResult AddPerson(PersonStore &store, const PersonInput &input, const QDateTime &now,
                    io::Pump *pump = nullptr);

} // namespace vexal::store
