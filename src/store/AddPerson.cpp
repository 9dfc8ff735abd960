#include "store/AddPerson.h"

#include "text/Cp949.h"

namespace vexal::store {

const QString kNoRoomText = QStringLiteral(
    "하드 용량이 부족합니다. 하드 디스크를 정리하신후 다시 시도해보시기 바랍니다.");
const QString kNoRoomCaption = QStringLiteral("하드 용량 부족");
const QString kNoNameText = QStringLiteral("이름은 반드시 필요한 항목입니다.");
const QString kNoNameCaption = QStringLiteral("에러 발생");
const QString kKnownNameText = QStringLiteral("이미 등록된 자료가 있습니다.");
const QString kErrorCaption = QStringLiteral("에러 보고");

AddResult AddPerson(PersonStore &store, const PersonInput &input, const QDateTime &now,
                    io::Pump *pump)
{
    AddResult result;
    if (!store.HasRoomForRewrite()) {
        result.outcome = AddOutcome::NoRoom;
        return result;
    }
    const BuildResult built = BuildPersonRecord(input, now);
    const QByteArray name = plainField(built.record, Field::Name);
    if (name.isEmpty()) {
        result.outcome = AddOutcome::EmptyName;
        return result;
    }
    bool known = false;
    if (io::Status s = store.NameExists(name, &known, pump); !s) {
        result.error = s.message();
        return result;
    }
    if (known) {
        result.outcome = AddOutcome::KnownName;
        return result;
    }
    if (io::Status s = store.Rewrite(QStringLiteral("Temporary.tmp"), &built.record, -1,
                                     &result.recordCount, pump); !s) {
        result.error = s.message();
        return result;
    }
    result.outcome = AddOutcome::Added;
    return result;
}

} // namespace vexal::store
