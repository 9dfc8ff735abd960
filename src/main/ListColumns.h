#pragma once

#include "store/PersonRecord.h"

namespace vexal::main {

// The list's columns: caption, width, field.
struct ListColumn {
    const char *caption;
    int width;
    store::Field field;
};
inline const ListColumn kColumns[] = {
    {"이 름", 100, store::Field::Name},
    {"전화 번호", 150, store::Field::Phone},
    {"핸드폰 번호", 150, store::Field::HandPhone},
    {"전자 메일 주소", 170, store::Field::Email},
    {"성별", 74, store::Field::Sex},
    {"나이", 56, store::Field::Age},
    {"사는곳", 66, store::Field::San},
};

} // namespace vexal::main
