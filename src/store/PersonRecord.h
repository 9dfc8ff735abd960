#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>

namespace vexal::store {

// One person as stored in the DBZ file: twenty NUL-terminated CP949 texts, each scrambled,
// back to back in exactly 792 bytes. The file is nothing but a sequence of these.
struct PersonRecord {
    char Name[11];
    char Phone[21];
    char Email[51];
    char San[21];
    char Job[21];
    char Url[61];
    char Zumin[16];
    char Hobby[41];
    char Address[101];
    char Cars[11];
    char Age[4];
    char HandPhone[21];
    char Sex[11];
    char NickName[21];
    char Birth[16];
    char BloodType[3];
    char ZipCode[9];
    char ResPect[11];
    char Memo[301];
    char Date[40];
};

constexpr int kRecordSize = 792;

static_assert(sizeof(PersonRecord) == kRecordSize);
static_assert(alignof(PersonRecord) == 1);
static_assert(offsetof(PersonRecord, Name) == 0);
static_assert(offsetof(PersonRecord, Phone) == 11);
static_assert(offsetof(PersonRecord, Email) == 32);
static_assert(offsetof(PersonRecord, San) == 83);
static_assert(offsetof(PersonRecord, Job) == 104);
static_assert(offsetof(PersonRecord, Url) == 125);
static_assert(offsetof(PersonRecord, Zumin) == 186);
static_assert(offsetof(PersonRecord, Hobby) == 202);
static_assert(offsetof(PersonRecord, Address) == 243);
static_assert(offsetof(PersonRecord, Cars) == 344);
static_assert(offsetof(PersonRecord, Age) == 355);
static_assert(offsetof(PersonRecord, HandPhone) == 359);
static_assert(offsetof(PersonRecord, Sex) == 380);
static_assert(offsetof(PersonRecord, NickName) == 391);
static_assert(offsetof(PersonRecord, Birth) == 412);
static_assert(offsetof(PersonRecord, BloodType) == 428);
static_assert(offsetof(PersonRecord, ZipCode) == 431);
static_assert(offsetof(PersonRecord, ResPect) == 440);
static_assert(offsetof(PersonRecord, Memo) == 451);
static_assert(offsetof(PersonRecord, Date) == 752);

// The twenty fields in layout order.
enum class Field {
    Name,
    Phone,
    Email,
    San,
    Job,
    Url,
    Zumin,
    Hobby,
    Address,
    Cars,
    Age,
    HandPhone,
    Sex,
    NickName,
    Birth,
    BloodType,
    ZipCode,
    ResPect,
    Memo,
    Date
};
constexpr int kFieldCount = 20;

struct FieldInfo {
    Field field;
    const char *name; // the field's name, as in the layout ("Name", "HandPhone", ...)
    int offset;
    int size; // bytes including the NUL
};

// The layout in order, for code that walks all fields (dump, check, import).
const std::array<FieldInfo, kFieldCount> &fieldTable();
const FieldInfo &fieldInfo(Field field);
// Looks a field up by its name without regard to letter case; false when there is none.
bool fieldByName(const QString &name, Field *field);

// The plain (unscrambled) CP949 bytes of a field of a stored record, up to its NUL.
QByteArray plainField(const PersonRecord &record, Field field);
// The same, decoded for display.
QString fieldText(const PersonRecord &record, Field field);
// Stores plain CP949 bytes (at most size - 1 of them; longer text is cut at a character
// boundary) scrambled into a field, with its NUL; the rest of the field is cleared.
void setPlainField(PersonRecord &record, Field field, const QByteArray &plain);

// A record with every byte zero: twenty empty fields.
PersonRecord emptyRecord();

} // namespace vexal::store
