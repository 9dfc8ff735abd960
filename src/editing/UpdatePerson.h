#pragma once

#include "io/Pump.h"
#include "store/PersonRecord.h"
#include "store/PersonStore.h"
#include "store/RecordBuilder.h"

#include <QDateTime>
#include <QString>

// The saves of the add and edit dialogs, without any window: each checks the inputs and the
// free space, builds the record by the storage rules and rewrites the whole DBZ file through
// its own temporary file with the new or changed record first. The DBZ file is replaced in
// one atomic step; whatever fails, it is either the old file or the complete new one. After a
// save the store's record count is the new file's.
namespace vexal::editing {

extern const QString kAddTempName;    // "Temporary.tmp"
extern const QString kUpdateTempName; // "TempUpdate.tmp"

// Texts of the two dialogs' reports (the others are in store/Messages.h).
extern const QString kOpenFailedText; // "파일 열기 실패" (plain message)
extern const QString kInUseText; // "DBZ 파일이 현재 어떠한 응용프로그램에서 사용중입니다. ..." (plain)
extern const QString kAddFailedText;    // "에러가 발생 하였습니다."
extern const QString kUpdateFailedText; // "데이타 선택후 수정하시기 바랍니다."

enum class SaveOutcome {
    Saved,
    NoRoom,        // too little free space for the rewrite; nothing written
    Unencodable,   // an input holds a character CP949 cannot hold; nothing written
    TooLong,       // an input holds more than its field can keep (text put in past the
                   // dialog's limits, by an accessibility tool for example); nothing written
    OpenFailed,    // the DBZ file or the temporary file could not be opened; nothing written
    EmptyName,     // add: the name is empty; the temporary file is removed again
    KnownName,     // add: the name is already stored; the temporary file is removed again
    Failed,        // reading or writing failed before the replace (or, for the edit, there is
                   // no record at that position); the DBZ file is unchanged
    ReplaceFailed, // the new file could not be put in place of the DBZ file (see `error`)
    BookChanged,   // another program changed the DBZ file meanwhile (edit: the record at the
                   // position is no longer the one the dialog opened with; add and edit: the
                   // file was replaced while it was rewritten); nothing written, the temporary
                   // file is removed: show store::kBookChangedText and load the list again
};

struct SaveResult {
    SaveOutcome outcome = SaveOutcome::Failed;
    // OpenFailed, Failed, ReplaceFailed: what went wrong, with the system's reason.
    QString error;
    // Unencodable: the first input (in the dialogs' input order) and its characters.
    // TooLong: the first input and the bytes it would take against the bytes its field keeps.
    store::Field field = store::Field::Name;
    QString characters;
    int bytes = 0;
    int limit = 0;
    // Saved: the number of records in the new file, which the store has taken as its count.
    qint32 recordCount = 0;
};

// The label the dialogs show beside the input of `field` (for the memo, the banner above it).
QString inputLabel(store::Field field);

// The report for an input holding characters that CP949 cannot hold, naming the input.
QString unencodableText(store::Field field, const QString &characters);

// Finds the first input, in the dialogs' order, holding characters that CP949 cannot hold.
// False when every input can be stored.
bool findUnencodable(const store::PersonInput &input, store::Field *field, QString *characters);

// The report for an input longer than its field, naming the input and both sizes in bytes.
QString tooLongText(store::Field field, int bytes, int limit);

// Finds the first input, in the dialogs' order, that would take more bytes once stored than
// its field keeps, with those bytes and the field's limit. False when every input fits.
bool findTooLong(const store::PersonInput &input, store::Field *field, int *bytes, int *limit);

// The add dialog's save, in its order: the inputs' characters, their lengths, the free space, opening the
// DBZ file and creating "Temporary.tmp", an empty name (refused), a name already stored
// (refused, exact byte comparison), then the new record first and every old record behind it.
SaveResult saveNewPerson(store::PersonStore &store, const store::PersonInput &input, const QDateTime &now,
                         io::Pump *pump = nullptr);

// The edit dialog's save: the inputs' characters and lengths, the free space, then the record at `index`
// (0 .. recordCount() - 1) rebuilt from `input` by the same rules as an added one, written
// first through "TempUpdate.tmp", followed by every other record in its order. `opened` is the
// record as the dialog read it when it opened: when the file holds another record at `index`
// now, or no longer reaches it, nothing is written (BookChanged). The name is not checked: it
// may be empty or another record's.
SaveResult updatePerson(store::PersonStore &store, qint64 index, const store::PersonRecord &opened,
                        const store::PersonInput &input, const QDateTime &now, io::Pump *pump = nullptr);

// Input limits. `text` holds text that an edit has just put in at [start, end). When the
// whole text takes more than `maxBytes` CP949 bytes, the inserted text has to lose its tail:
// the result is the position p (start <= p <= end) such that without [p, end) the text fits,
// or start when even that is not enough. A character (a surrogate pair included) is never
// split. With `lineBreaksAsCrLf` a line break counts two bytes, as the memo stores it.
int fitInsertion(const QString &text, int start, int end, int maxBytes, bool lineBreaksAsCrLf = false);

} // namespace vexal::editing
