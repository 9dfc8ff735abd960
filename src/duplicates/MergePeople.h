#pragma once

#include "io/Pump.h"
#include "store/PersonRecord.h"
#include "store/PersonStore.h"

#include <QDateTime>
#include <QString>

#include <array>

// Merging two records of one person into one.
namespace vexal::duplicates {

enum class Side { First, Second };
using MergeChoices = std::array<Side, store::kFieldCount>;

// Whether a stored text is what the add dialog stores for an input left empty ("[없음]",
// "[빠짐]", "?", "000000-0000000", "000-000", the untouched birthday mask, nothing).
bool isPlaceholder(store::Field field, const QByteArray &plain);

// When the record was last saved, read from its Date stamp; invalid when it cannot be read.
QDateTime savedAt(const store::PersonRecord &record);

// For each field the side the merge takes unless the user chooses: the one that is not a
// placeholder, and where both are (or neither is), the one saved later (the first on a tie).
MergeChoices defaultChoices(const store::PersonRecord &first, const store::PersonRecord &second);

// The merged record: each field as stored on its chosen side (the birthday with its lunar
// marker), stamped with `now` as any save is.
store::PersonRecord mergedRecord(const store::PersonRecord &first, const store::PersonRecord &second,
                                 const MergeChoices &choices, const QDateTime &now);

// The question before the merge, naming both.
QString mergeQuestion(const QString &firstName, const QString &secondName);

enum class MergeOutcome {
    Merged,
    NoRoom,         // too little free space for the backup or the rewrite; nothing written
    NoRecord,       // a position names no record, or both the same; nothing written
    BackupFailed,   // today's backup could not be made (see `error`); nothing else written
    BackupUnlisted, // today's backup is made, but the restore list could not be given its name
                    // (see `error`); the merge stops there, the book unchanged
    CardFailed,     // the second one's card could not be saved to BackUp/; the book unchanged
    BookChanged,    // the file no longer holds the two at their places; nothing written
    Failed,         // reading or writing the book failed (see `error`); the book unchanged
    StateFailed,    // the book is merged, but the sync's ties could not be written (see `error`)
};

struct MergeResult {
    MergeOutcome outcome = MergeOutcome::Failed;
    QString error;
    QString cardPath;       // where the second one's card was saved
    qint32 recordCount = 0; // the store's RecordCount afterwards
};

// Stores `merged` in place of the record at `firstIndex` and removes the one at `secondIndex`,
// which must be byte for byte `first` and `second` as the merge window read them, in one
// rewrite of the DBZ file through "Temporary.mrg", as the edit stores a changed person: in
// front of all others. Before it, today's backup is made (one made earlier today is replaced
// by the book as it is now, and must be in the restore list) and
// the second person is saved as a vCard under BackUp/ ("20000825 합침 1.vcf", the
// first number not taken). Afterwards the sync's ties follow: the
// merged person keeps the first one's card; the second one's card stays tied to no person of
// the book, so that the next sync removes it from the server.
MergeResult mergePeople(store::PersonStore &store, qint64 firstIndex, const store::PersonRecord &first,
                        qint64 secondIndex, const store::PersonRecord &second,
                        const store::PersonRecord &merged, io::Pump *pump = nullptr);

// The name under which the sync's ties keep a card whose person was merged into another: no
// stored name can be it (it is longer than a name's field).
QByteArray mergedAwayName(const QByteArray &plainName);

} // namespace vexal::duplicates
