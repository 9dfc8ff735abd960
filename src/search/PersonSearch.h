#pragma once

#include "io/Pump.h"
#include "io/Status.h"
#include "store/PersonRecord.h"
#include "store/PersonStore.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

// Finding one person in the DBZ file: the quick search beside the list (by name) and the find
// dialog (by one of six fields). Both show only the first match in file order; a field
// matches when its whole stored text equals the wanted text byte for byte (exact, letter case
// kept, no trimming, no prefix or substring).
namespace vexal::search {

// The quick search box and its report.
extern const QString kQuickStartText;       // " 검색어 입력" (with the leading blank)
extern const QString kQuickNotFoundText;    // "검색하신 이름이 없습니다."
extern const QString kQuickNotFoundCaption; // "검색 보고"
// A hit of the quick search shows an empty stored mobile number as "[없음]" (the find dialog
// and the list show it empty).
constexpr bool kQuickEmptyMobileAsNone = true;

// The find dialog's start text and reports.
extern const QString kFindStartText;   // "검색어 지정"
extern const QString kFindHitText;     // "1개의 데이타 검색 완료..."
extern const QString kFindHitCaption;  // "검색 완료"
extern const QString kFindMissText;    // "데이타 검색을 실패하였습니다."
extern const QString kFindMissCaption; // "검색 실패"
extern const QString kFindNoFieldText; // "검색 방법을 지정하시기 바랍니다.."

// The fields the find dialog offers, in the order of its list.
struct FindField {
    const char *item; // the list's text, UTF-8
    store::Field field;
};
constexpr int kFindFieldCount = 6;
const std::array<FindField, kFindFieldCount> &findFields();
// The list's texts in order: "이 름", "주 소", "Email", "전화 번호", "핸드폰 번호", "홈페이지 주소".
QStringList findFieldItems();
// The field at a position of the list; false when the position is none of them (nothing chosen).
bool findFieldAt(int position, store::Field *field);

// Whether a search box counts as empty: no text at all. A blank is text.
inline bool isEmptyBox(const QString &text)
{
    return text.isEmpty();
}

// The CP949 bytes a stored field would hold for `text`, up to a NUL character if it has one.
// False when no stored field can hold the text: it has a character CP949 lacks, or a byte
// stored texts never hold (the scramble byte).
bool searchBytes(const QString &text, QByteArray *plain);

enum class SearchOutcome {
    Found,    // `index` and `record` hold the first match
    NotFound, // the scan found nothing (or there was nothing to scan)
    EmptyBox, // the find dialog's box was empty: nothing was read
    NoField,  // the find dialog had no field chosen: nothing was read
    Failed,   // the DBZ file could not be opened or read: `error` tells why
};

struct SearchResult {
    SearchOutcome outcome = SearchOutcome::NotFound;
    qint64 index = -1;                                 // the match's position in the file
    store::PersonRecord record = store::emptyRecord(); // the match as stored (scrambled)
    QString error;

    bool found() const { return outcome == SearchOutcome::Found; }
};
using QuickSearchResult = SearchResult;

// Scans records 0 .. recordCount() - 1 of the DBZ file in file order (stopping early at the end
// of the file) for the first whose `field`, unscrambled, is exactly `plain` (CP949 bytes). The
// file is read in large blocks and compared in scrambled form; `pump` (when given) is called
// between blocks. With a record count of 0 the file is not opened. Outcome Found, NotFound or Failed.
SearchResult findFirst(const store::PersonStore &store, store::Field field, const QByteArray &plain,
                       io::Pump *pump = nullptr);

// The quick search: the first person whose name is exactly the box's text. An empty box looks
// for a stored empty name. Outcome Found, NotFound or Failed. On NotFound the window shows
// kQuickNotFoundText / kQuickNotFoundCaption with the warning icon; on Found it fills the detail
// panel with `record`, an empty mobile number as "[없음]" (kQuickEmptyMobileAsNone).
QuickSearchResult quickSearch(const store::PersonStore &store, const QString &boxText,
                              io::Pump *pump = nullptr);

// The find dialog's search: `fieldPosition` is the chosen position of its list (-1 for none),
// `boxText` the search box. NoField when no field is chosen, EmptyBox for an empty box (both
// without reading the file), else as findFirst.
SearchResult findPerson(const store::PersonStore &store, int fieldPosition, const QString &boxText,
                        io::Pump *pump = nullptr);

} // namespace vexal::search
