#pragma once

#include "io/Pump.h"
#include "store/PersonRecord.h"
#include "store/PersonStore.h"

#include <QString>

#include <array>
#include <vector>

namespace vexal::editing {

// Shown (plain message, the application's title as caption) when the DBZ file cannot be read
// for sorting.
extern const QString kSortOpenFailedText; // "DBZ 파일 열기 실패 (DiskSwap Code 0x1000)"
// Shown (error icon) when the sorted file could not be written, with the reason after it: the
// book is left as it was.
extern const QString kSortFailedText; // "이름순으로 정렬한 데이타를 저장하지 못했습니다. ..."
extern const QString kSortFailedCaption; // "정렬 실패"

// Compares the names of two stored records after unscrambling them, as NUL-terminated byte
// strings of unsigned bytes (CP949 byte order: B < a < b, 홍 < 홍길동): -1, 0 or 1.
int compareRecordNames(const store::PersonRecord &a, const store::PersonRecord &b);

// A record's name as the sort sees it: the plain bytes up to the NUL, zero-padded.
using SortName = std::array<unsigned char, 11>;
static_assert(sizeof(SortName) == sizeof(store::PersonRecord::Name));
SortName sortNameOf(const store::PersonRecord &record);

// The order the name sort gives: result[k] is the index (into `names`) of the name that ends
// at position k. The sort is the book's quicksort: the middle record is swapped to the front
// as the pivot, the records after it whose names are less than the pivot's are swapped, one
// after another, into the places behind it, the pivot is swapped to the end of those, and the
// two sides are sorted the same way. Records with equal names end where that puts them. The
// pending sides wait on a stack of their own, so a file of equal names cannot exhaust the
// call stack.
std::vector<quint32> sortOrder(const std::vector<SortName> &names, io::Pump *pump = nullptr);

enum class SortOutcome {
    Sorted,     // in order now (rewritten, or already in order and left untouched)
    NoRoom,     // too little free space: show store::kNoRoomText / store::kNoRoomCaption
    Unreadable, // the DBZ file could not be opened or read (see `error`): unchanged
    Failed,     // the sorted file could not be written or put in place (see `error`): the
                // old file is whole
    Changed,    // another program changed the DBZ file while it was sorted: nothing written;
                // show store::kBookChangedText and load the list again
};

struct SortResult {
    SortOutcome outcome = SortOutcome::Failed;
    QString error;
    // For Failed: the sorted file was refused its place (another program holds the DBZ file).
    // Any other Failed is this command's own trouble: a full disk, a failed write or flush, a
    // temporary file that cannot be made.
    bool replaceRefused = false;
    bool rewritten = false; // whether a new file replaced the DBZ file
    qint64 records = 0;     // whole records the file held when it was read
};

// Sorts the records at positions lo .. hi of the DBZ file by name (the main window sorts
// every record). The names are read once; the records are then written in their new
// order to "Temporary.srt", which replaces the DBZ file in one step, so the file holds either
// the old or the sorted records whatever happens. Every record's bytes travel unchanged;
// records after hi (or added by another program since the count) keep their places, a
// trailing piece shorter than a record is dropped. A rewritten file gives the store its count
// (every whole record it holds); otherwise the count is not changed. The file is
// read and copied from one opening; when the DBZ file is replaced or written by another
// program before the sorted file takes its place, nothing is put in place (Changed). `order`
// (when given) receives the new order of the range once the file is rewritten: order[k] is the
// old position of the record now at lo + k; it stays empty when the file is left as it was.
SortResult sortRecords(store::PersonStore &store, qint64 lo, qint64 hi, io::Pump *pump = nullptr,
                       std::vector<quint32> *order = nullptr);

// The sort command: sorts every whole record the file holds when the sort reads it, however
// many the last count found, and gives the store that number as its count when it succeeds.
SortResult sortAllRecords(store::PersonStore &store, io::Pump *pump = nullptr,
                          std::vector<quint32> *order = nullptr);

} // namespace vexal::editing
