#include "editing/UpdatePerson.h"

#include "io/AtomicFile.h"
#include "io/RecordReader.h"
#include "text/Cp949.h"

#include <cstdint>

namespace vexal::editing {

using store::Field;

const QString kAddTempName = QStringLiteral("Temporary.tmp");
const QString kUpdateTempName = QStringLiteral("TempUpdate.tmp");

const QString kOpenFailedText = QStringLiteral("파일 열기 실패");
const QString kInUseText = QStringLiteral(
    "DBZ 파일이 현재 어떠한 응용프로그램에서 사용중입니다. 프로그램을 닫은후 다시 입력바랍니다.");
const QString kAddFailedText = QStringLiteral("에러가 발생 하였습니다.");
const QString kUpdateFailedText = QStringLiteral("데이타 선택후 수정하시기 바랍니다.");

namespace {

// The nineteen inputs in the order the dialogs show them (and Tab visits them).
constexpr Field kInputOrder[] = {
    Field::Name,    Field::Age,   Field::Phone,     Field::HandPhone, Field::Email,
    Field::Sex,     Field::San,   Field::NickName,  Field::Job,       Field::Birth,
    Field::Url,     Field::Zumin, Field::BloodType, Field::Hobby,     Field::ZipCode,
    Field::Address, Field::Cars,  Field::ResPect,   Field::Memo,
};

qint32 clampCount(qint64 count)
{
    return count > INT32_MAX ? INT32_MAX : static_cast<qint32>(count);
}

SaveResult outcome(SaveOutcome what, const QString &error = QString())
{
    SaveResult result;
    result.outcome = what;
    result.error = error;
    return result;
}

// The first checks of both saves, before anything is opened: the inputs' characters and
// lengths (nothing is ever stored cut short without the user knowing), then the free space.
// False, with the refusal in *refusal, when the save must not go on.
bool mayStart(store::PersonStore &store, const store::PersonInput &input, SaveResult *refusal)
{
    if (findUnencodable(input, &refusal->field, &refusal->characters)) {
        refusal->outcome = SaveOutcome::Unencodable;
        return false;
    }
    if (findTooLong(input, &refusal->field, &refusal->bytes, &refusal->limit)) {
        refusal->outcome = SaveOutcome::TooLong;
        return false;
    }
    if (!store.hasRoomForRewrite()) {
        *refusal = outcome(SaveOutcome::NoRoom);
        return false;
    }
    return true;
}

// The end of both saves: `front` first and every old record but `dropIndex` (none when -1)
// behind it, then the new file in place of the DBZ file.
SaveResult finishRewrite(store::WholeFileRewrite &rewrite, const store::PersonRecord &front, qint64 dropIndex,
                         io::Pump *pump)
{
    qint64 written = 0;
    if (io::Status s = rewrite.copy(&front, dropIndex, &written, pump); !s)
        return outcome(s.isFileChanged() ? SaveOutcome::BookChanged : SaveOutcome::Failed, s.message());
    // Only a refused rename is a DBZ file held by someone else; a flush or fsync that fails
    // on the way is a failed write like any other.
    if (io::Status s = rewrite.replace(); !s) {
        const SaveOutcome what = s.isFileChanged() ? SaveOutcome::BookChanged
            : s.isReplaceRefused()                 ? SaveOutcome::ReplaceFailed
                                                   : SaveOutcome::Failed;
        return outcome(what, s.message());
    }
    SaveResult result = outcome(SaveOutcome::Saved);
    result.recordCount = clampCount(written);
    return result;
}

} // namespace

QString inputLabel(Field field)
{
    switch (field) {
    case Field::Name:
        return QStringLiteral("이 름");
    case Field::Age:
        return QStringLiteral("나 이");
    case Field::Phone:
        return QStringLiteral("전화 번호");
    case Field::HandPhone:
        return QStringLiteral("핸드폰 번호");
    case Field::Email:
        return QStringLiteral("전자 메일 주소");
    case Field::Sex:
        return QStringLiteral("성 별");
    case Field::San:
        return QStringLiteral("사는곳 (간단히)");
    case Field::NickName:
        return QStringLiteral("별 명");
    case Field::Job:
        return QStringLiteral("직 업");
    case Field::Birth:
        return QStringLiteral("생 일");
    case Field::Url:
        return QStringLiteral("홈페이지 주소");
    case Field::Zumin:
        return QStringLiteral("주민등록 번호");
    case Field::BloodType:
        return QStringLiteral("혈액형");
    case Field::Hobby:
        return QStringLiteral("취 미");
    case Field::ZipCode:
        return QStringLiteral("우편 번호");
    case Field::Address:
        return QStringLiteral("주 소");
    case Field::Cars:
        return QStringLiteral("자동차 유/무");
    case Field::ResPect:
        return QStringLiteral("존경 인물");
    case Field::Memo:
        return QStringLiteral("필드에 없는 빠진항목 작성");
    case Field::Date:
        break;
    }
    return QString();
}

QString unencodableText(Field field, const QString &characters)
{
    return QStringLiteral("\"%1\" 항목에 저장할 수 없는 글자가 있습니다: %2\n"
                          "이 글자를 지우거나 다른 글자로 바꾼 후 다시 저장하시기 바랍니다.")
        .arg(inputLabel(field), characters);
}

bool findUnencodable(const store::PersonInput &input, Field *field, QString *characters)
{
    for (const Field f : kInputOrder) {
        QString bad;
        if (!text::isCp949Encodable(input[f], &bad)) {
            *field = f;
            *characters = bad;
            return true;
        }
    }
    return false;
}

QString tooLongText(Field field, int bytes, int limit)
{
    return QStringLiteral("\"%1\" 항목이 너무 깁니다: %2바이트 중 %3바이트까지만 저장할 수 있습니다.\n"
                          "내용을 줄인 후 다시 저장하시기 바랍니다.")
        .arg(inputLabel(field))
        .arg(bytes)
        .arg(limit);
}

bool findTooLong(const store::PersonInput &input, Field *field, int *bytes, int *limit)
{
    for (const Field f : kInputOrder) {
        const int stored = store::storedByteCount(f, input[f]);
        const int room = store::fieldInfo(f).size - 1;
        if (stored > room) {
            *field = f;
            *bytes = stored;
            *limit = room;
            return true;
        }
    }
    return false;
}

SaveResult saveNewPerson(store::PersonStore &store, const store::PersonInput &input, const QDateTime &now,
                         io::Pump *pump)
{
    if (SaveResult refusal; !mayStart(store, input, &refusal))
        return refusal;
    const store::BuildResult built = store::buildPersonRecord(input, now);

    store::WholeFileRewrite rewrite(store, kAddTempName);
    if (io::Status s = rewrite.open(); !s)
        return outcome(SaveOutcome::OpenFailed, s.message());
    // From here on every early return drops "Temporary.tmp" again.
    const QByteArray name = store::plainField(built.record, Field::Name);
    if (name.isEmpty())
        return outcome(SaveOutcome::EmptyName);
    bool known = false;
    if (io::Status s = store.nameExists(name, &known, pump); !s)
        return outcome(SaveOutcome::Failed, s.message());
    if (known)
        return outcome(SaveOutcome::KnownName);
    return finishRewrite(rewrite, built.record, -1, pump);
}

SaveResult updatePerson(store::PersonStore &store, qint64 index, const store::PersonRecord &opened,
                        const store::PersonInput &input, const QDateTime &now, io::Pump *pump)
{
    if (SaveResult refusal; !mayStart(store, input, &refusal))
        return refusal;
    if (index < 0 || index >= store.recordCount())
        return outcome(
            SaveOutcome::Failed,
            QStringLiteral("%1: 수정할 %2번째 자료가 없습니다").arg(store.fileName()).arg(index + 1));
    const store::BuildResult built = store::buildPersonRecord(input, now);

    store::WholeFileRewrite rewrite(store, kUpdateTempName);
    rewrite.requireDropped(opened);
    if (io::Status s = rewrite.open(); !s)
        return outcome(SaveOutcome::OpenFailed, s.message());
    return finishRewrite(rewrite, built.record, index, pump);
}

int fitInsertion(const QString &text, int start, int end, int maxBytes, bool lineBreaksAsCrLf)
{
    const int size = static_cast<int>(text.size());
    start = qBound(0, start, size);
    end = qBound(start, end, size);
    int total = text::cp949Length(text);
    if (lineBreaksAsCrLf)
        total += static_cast<int>(text.count(QLatin1Char('\n'))); // LF becomes CR LF
    int kept = end;
    while (kept > start && total > maxBytes) {
        const bool pair =
            kept - 2 >= start && text.at(kept - 1).isLowSurrogate() && text.at(kept - 2).isHighSurrogate();
        const int length = pair ? 2 : 1;
        const QString one = text.mid(kept - length, length);
        int width = text::cp949Length(one);
        if (lineBreaksAsCrLf && one == QLatin1String("\n"))
            width = 2;
        total -= width;
        kept -= length;
    }
    return kept;
}

} // namespace vexal::editing
