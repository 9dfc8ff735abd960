#include "search/PersonSearch.h"

#include "store/Scramble.h"
#include "text/Cp949.h"

namespace vexal::search {

const QString kQuickStartText = QStringLiteral(" 검색어 입력");
const QString kQuickNotFoundText = QStringLiteral("검색하신 이름이 없습니다.");
const QString kQuickNotFoundCaption = QStringLiteral("검색 보고");

const QString kFindStartText = QStringLiteral("검색어 지정");
const QString kFindHitText = QStringLiteral("1개의 데이타 검색 완료...");
const QString kFindHitCaption = QStringLiteral("검색 완료");
const QString kFindMissText = QStringLiteral("데이타 검색을 실패하였습니다.");
const QString kFindMissCaption = QStringLiteral("검색 실패");
const QString kFindNoFieldText = QStringLiteral("검색 방법을 지정하시기 바랍니다..");

const std::array<FindField, kFindFieldCount> &findFields()
{
    static const std::array<FindField, kFindFieldCount> fields = {{
        {"이 름", store::Field::Name},
        {"주 소", store::Field::Address},
        {"Email", store::Field::Email},
        {"전화 번호", store::Field::Phone},
        {"핸드폰 번호", store::Field::HandPhone},
        {"홈페이지 주소", store::Field::Url},
    }};
    return fields;
}

QStringList findFieldItems()
{
    QStringList items;
    for (const FindField &f : findFields())
        items << QString::fromUtf8(f.item);
    return items;
}

bool findFieldAt(int position, store::Field *field)
{
    if (position < 0 || position >= kFindFieldCount)
        return false;
    *field = findFields()[static_cast<size_t>(position)].field;
    return true;
}

bool searchBytes(const QString &text, QByteArray *plain)
{
    // A stored text ends at its NUL, and so does the wanted one.
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    const QString wanted = nul < 0 ? text : text.left(nul);
    // toCp949 would leave a character out and so look for a different text.
    if (!text::isCp949Encodable(wanted))
        return false;
    *plain = text::toCp949(wanted);
    // The scramble byte is the NUL of a scrambled text: no stored text holds it.
    return !plain->contains(static_cast<char>(store::kScrambleByte));
}

namespace {

// The scan behind every search. `plain` null: a text no stored field can hold, which matches
// nothing; the file is still opened, so that an unreadable file is reported alike.
SearchResult scan(const store::PersonStore &store, store::Field field, const QByteArray *plain,
                  io::Pump *pump)
{
    SearchResult result;
    // A NUL never stands inside a stored text: searching for one finds nothing.
    const QByteArray wanted = plain ? *plain : QByteArray(1, '\0');
    const io::Status s = store.findFirst(field, wanted, &result.index, &result.record, pump);
    if (!s) {
        result.outcome = SearchOutcome::Failed;
        result.error = s.message();
        result.index = -1;
    } else if (result.index >= 0) {
        result.outcome = SearchOutcome::Found;
    }
    return result;
}

} // namespace

SearchResult findFirst(const store::PersonStore &store, store::Field field, const QByteArray &plain,
                       io::Pump *pump)
{
    return scan(store, field, &plain, pump);
}

QuickSearchResult quickSearch(const store::PersonStore &store, const QString &boxText, io::Pump *pump)
{
    QByteArray plain;
    const bool holdable = searchBytes(boxText, &plain);
    return scan(store, store::Field::Name, holdable ? &plain : nullptr, pump);
}

SearchResult findPerson(const store::PersonStore &store, int fieldPosition, const QString &boxText,
                        io::Pump *pump)
{
    SearchResult result;
    store::Field field;
    if (!findFieldAt(fieldPosition, &field)) {
        result.outcome = SearchOutcome::NoField;
        return result;
    }
    if (isEmptyBox(boxText)) {
        result.outcome = SearchOutcome::EmptyBox;
        return result;
    }
    QByteArray plain;
    const bool holdable = searchBytes(boxText, &plain);
    return scan(store, field, holdable ? &plain : nullptr, pump);
}

} // namespace vexal::search
