#include "store/RecordBuilder.h"

#include "text/Cp949.h"

#include <QRegularExpression>

namespace vexal::store {
namespace {

const QString kNone = QStringLiteral("[없음]");
const QString kMissing = QStringLiteral("[빠짐]");

// Inputs shorter than `minBytes` CP949 bytes are stored as `placeholder`.
struct ShortRule {
    Field field;
    int minBytes;
    const QString *placeholder;
};

const ShortRule kShortRules[] = {
    {Field::Email, 10, &kNone},     {Field::Url, 10, &kNone},     {Field::HandPhone, 10, &kNone},
    {Field::NickName, 2, &kNone},   {Field::Hobby, 4, &kMissing}, {Field::Address, 20, &kMissing},
    {Field::ResPect, 4, &kMissing},
};

} // namespace

const QString kUntouchedZumin = QStringLiteral("      -       ");
const QString kUntouchedZipCode = QStringLiteral("   -   ");
const QString kUntouchedBirth = QStringLiteral("    년  월  일");

QString &PersonInput::operator[](Field field)
{
    switch (field) {
    case Field::Name:
        return Name;
    case Field::Phone:
        return Phone;
    case Field::Email:
        return Email;
    case Field::San:
        return San;
    case Field::Job:
        return Job;
    case Field::Url:
        return Url;
    case Field::Zumin:
        return Zumin;
    case Field::Hobby:
        return Hobby;
    case Field::Address:
        return Address;
    case Field::Cars:
        return Cars;
    case Field::Age:
        return Age;
    case Field::HandPhone:
        return HandPhone;
    case Field::Sex:
        return Sex;
    case Field::NickName:
        return NickName;
    case Field::Birth:
        return Birth;
    case Field::BloodType:
        return BloodType;
    case Field::ZipCode:
        return ZipCode;
    case Field::ResPect:
        return ResPect;
    case Field::Memo:
        return Memo;
    case Field::Date:
        return Date;
    }
    return Date;
}

const QString &PersonInput::operator[](Field field) const
{
    return const_cast<PersonInput &>(*this)[field];
}

PersonInput untouchedInput()
{
    PersonInput input;
    input.Sex = QStringLiteral("남자");
    input.Cars = QStringLiteral("없다");
    input.Birth = kUntouchedBirth;
    input.Zumin = kUntouchedZumin;
    input.ZipCode = kUntouchedZipCode;
    return input;
}

QString dateStamp(const QDateTime &when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    return QStringLiteral("%1년 %2월 %3일 %4시 %5분 %6초 ")
        .arg(d.year())
        .arg(d.month())
        .arg(d.day())
        .arg(t.hour())
        .arg(t.minute())
        .arg(t.second());
}

bool isPostalCodeTyping(const QString &typed)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{0,6}|\\d{3}-\\d{0,3})$"));
    return form.match(typed).hasMatch();
}

QString postalCodeFromBox(const QString &typed)
{
    const QString code = typed.trimmed();
    if (code.isEmpty())
        return kUntouchedZipCode;
    static const QRegularExpression six(QStringLiteral("^\\d{6}$"));
    return six.match(code).hasMatch() ? code.left(3) + QLatin1Char('-') + code.mid(3) : typed;
}

QString storedText(Field field, const QString &input)
{
    for (const ShortRule &rule : kShortRules) {
        if (rule.field == field)
            return text::cp949Length(input) < rule.minBytes ? *rule.placeholder : input;
    }
    switch (field) {
    case Field::BloodType:
        return input.isEmpty() ? QStringLiteral("?") : input;
    case Field::Zumin:
        return input == kUntouchedZumin ? QStringLiteral("000000-0000000") : input;
    case Field::ZipCode:
        return input == kUntouchedZipCode ? QStringLiteral("000-000") : input;
    case Field::Memo: {
        // Lines are stored separated by CR LF, whatever the editor used.
        QString memo = input;
        memo.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        memo.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        memo.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        return memo;
    }
    default:
        return input;
    }
}

int storedByteCount(Field field, const QString &input)
{
    const QString clean = text::removeControlCharacters(input, field == Field::Memo);
    return static_cast<int>(text::toCp949(storedText(field, clean)).size());
}

BuildResult buildPersonRecord(const PersonInput &input, const QDateTime &now)
{
    BuildResult result{emptyRecord(), {}};
    for (const FieldInfo &info : fieldTable()) {
        const bool memo = info.field == Field::Memo;
        const QString raw = info.field == Field::Date ? dateStamp(now) : input[info.field];
        const QString clean = text::removeControlCharacters(raw, memo);
        const QString stored = storedText(info.field, clean);
        QString bad;
        const QByteArray bytes = text::toCp949(stored, &bad);
        if (!bad.isEmpty())
            result.problems
                << QStringLiteral("%1: 저장할 수 없는 글자 \"%2\"").arg(QLatin1String(info.name), bad);
        if (bytes.size() > info.size - 1)
            result.problems
                << QStringLiteral("%1: %2바이트를 넘습니다").arg(QLatin1String(info.name)).arg(info.size - 1);
        setPlainField(result.record, info.field, bytes);
    }
    setBirthCalendar(result.record, input.Calendar);
    return result;
}

} // namespace vexal::store
