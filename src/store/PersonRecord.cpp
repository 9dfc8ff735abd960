#include "store/PersonRecord.h"

#include "store/Scramble.h"
#include "text/Cp949.h"

#include <cstring>

namespace vexal::store {

const std::array<FieldInfo, kFieldCount> &fieldTable()
{
#define VEXAL_FIELD(f)                                                                                       \
    FieldInfo                                                                                                \
    {                                                                                                        \
        Field::f, #f, static_cast<int>(offsetof(PersonRecord, f)), static_cast<int>(sizeof(PersonRecord::f)) \
    }
    static const std::array<FieldInfo, kFieldCount> table = {
        VEXAL_FIELD(Name),    VEXAL_FIELD(Phone),    VEXAL_FIELD(Email), VEXAL_FIELD(San),
        VEXAL_FIELD(Job),     VEXAL_FIELD(Url),      VEXAL_FIELD(Zumin), VEXAL_FIELD(Hobby),
        VEXAL_FIELD(Address), VEXAL_FIELD(Cars),     VEXAL_FIELD(Age),   VEXAL_FIELD(HandPhone),
        VEXAL_FIELD(Sex),     VEXAL_FIELD(NickName), VEXAL_FIELD(Birth), VEXAL_FIELD(BloodType),
        VEXAL_FIELD(ZipCode), VEXAL_FIELD(ResPect),  VEXAL_FIELD(Memo),  VEXAL_FIELD(Date),
    };
#undef VEXAL_FIELD
    return table;
}

const FieldInfo &fieldInfo(Field field)
{
    return fieldTable()[static_cast<size_t>(field)];
}

bool fieldByName(const QString &name, Field *field)
{
    for (const FieldInfo &info : fieldTable()) {
        if (name.compare(QLatin1String(info.name), Qt::CaseInsensitive) == 0) {
            *field = info.field;
            return true;
        }
    }
    return false;
}

QByteArray plainField(const PersonRecord &record, Field field)
{
    const FieldInfo &info = fieldInfo(field);
    const char *start = reinterpret_cast<const char *>(&record) + info.offset;
    int len = 0;
    while (len < info.size && start[len] != '\0')
        ++len;
    QByteArray bytes(start, len);
    scrambleField(bytes.data(), len);
    return bytes;
}

QString fieldText(const PersonRecord &record, Field field)
{
    return text::fromCp949(plainField(record, field));
}

void setPlainField(PersonRecord &record, Field field, const QByteArray &plain)
{
    const FieldInfo &info = fieldInfo(field);
    char *start = reinterpret_cast<char *>(&record) + info.offset;
    const QByteArray fitted = text::truncateCp949(plain, info.size - 1);
    std::memset(start, 0, static_cast<size_t>(info.size));
    std::memcpy(start, fitted.constData(), static_cast<size_t>(fitted.size()));
    scrambleField(start, info.size);
}

PersonRecord emptyRecord()
{
    PersonRecord record;
    std::memset(&record, 0, sizeof record);
    return record;
}

} // namespace vexal::store
