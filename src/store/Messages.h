#pragma once

#include <QString>

namespace vexal::store {

// Texts shown when adding or saving a person is refused or fails, shared by the dialogs and
// the command-line tool.
extern const QString kNoRoomText;    // "하드 용량이 부족합니다. ..."
extern const QString kNoRoomCaption; // "하드 용량 부족"
extern const QString kNoNameText;    // "이름은 반드시 필요한 항목입니다."
extern const QString kNoNameCaption; // "에러 발생"
extern const QString kKnownNameText; // "이미 등록된 자료가 있습니다."
extern const QString kErrorCaption;  // "에러 보고"
// A change refused because the address book is no longer the one the list was read from
// (another program changed it): nothing was written, the list is read again.
extern const QString kBookChangedText;    // "다른 프로그램이 주소록을 바꾸었습니다. ..."
extern const QString kBookChangedCaption; // "주소록 변경"

} // namespace vexal::store
