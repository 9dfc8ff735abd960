#include "store/Messages.h"

namespace vexal::store {

const QString kNoRoomText =
    QStringLiteral("하드 용량이 부족합니다. 하드 디스크를 정리하신후 다시 시도해보시기 바랍니다.");
const QString kNoRoomCaption = QStringLiteral("하드 용량 부족");
const QString kNoNameText = QStringLiteral("이름은 반드시 필요한 항목입니다.");
const QString kNoNameCaption = QStringLiteral("에러 발생");
const QString kKnownNameText = QStringLiteral("이미 등록된 자료가 있습니다.");
const QString kErrorCaption = QStringLiteral("에러 보고");
const QString kBookChangedText = QStringLiteral(
    "다른 프로그램이 주소록을 바꾸었습니다. 아무것도 바꾸지 않았습니다. 목록을 다시 읽어 옵니다.");
const QString kBookChangedCaption = QStringLiteral("주소록 변경");

} // namespace vexal::store
