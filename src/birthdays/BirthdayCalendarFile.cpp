#include "birthdays/BirthdayCalendarFile.h"

#include "birthdays/UpcomingBirthdays.h"
#include "exchange/PeopleExport.h"
#include "exchange/VCard.h"
#include "io/AtomicFile.h"

#include <QCryptographicHash>

namespace vexal::birthdays {
namespace {

// A TEXT value with its backslashes, semicolons, commas and line breaks escaped.
QString escapedText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char(';') || c == QLatin1Char(','))
            out += QLatin1Char('\\') + QString(c);
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c != QLatin1Char('\r'))
            out += c;
    }
    return out;
}

// One content line in UTF-8, folded as a vCard's: after at most 75 octets, never inside a
// character.
QByteArray contentLine(const QString &line)
{
    return exchange::foldVCardLine(line.toUtf8());
}

QString dateValue(const QDate &date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

QByteArray allDayEvent(const QString &uid, const QString &stampValue, const QDate &date,
                       const QString &summary, const QString &rule)
{
    QByteArray e = "BEGIN:VEVENT\r\n";
    e += contentLine(QStringLiteral("UID:") + uid);
    e += contentLine(QStringLiteral("DTSTAMP:") + stampValue);
    e += contentLine(QStringLiteral("DTSTART;VALUE=DATE:") + dateValue(date));
    e += contentLine(QStringLiteral("DTEND;VALUE=DATE:") + dateValue(date.addDays(1)));
    if (!rule.isEmpty())
        e += contentLine(QStringLiteral("RRULE:") + rule);
    e += contentLine(QStringLiteral("SUMMARY:") + escapedText(summary));
    e += "TRANSP:TRANSPARENT\r\nEND:VEVENT\r\n";
    return e;
}

// The same person's birthday gets the same UID in every export.
QString uidBase(const QString &name, const Birthday &birthday)
{
    const QByteArray key = name.toUtf8() + '\n' + QByteArray::number(birthday.year) + '-'
        + QByteArray::number(birthday.month) + '-' + QByteArray::number(birthday.day) + '-'
        + QByteArray::number(static_cast<int>(birthday.calendar));
    return QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(20));
}

} // namespace

QByteArray birthdayEvents(const QString &name, const Birthday &birthday, const QDate &today,
                          const QDateTime &stamp, LunarCalendar &lunar, int *events)
{
    const QString stampValue = stamp.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    const QString base = uidBase(name, birthday);
    const QString summary = QStringLiteral("%1 생일").arg(name);
    QByteArray out;
    *events = 0;
    if (!birthday.isLunar()) {
        // A 29 February is kept on the last day of February in common years.
        const bool leapDay = birthday.month == 2 && birthday.day == 29;
        QDate start;
        if (birthday.year > 0)
            start = QDate(birthday.year, birthday.month, birthday.day);
        else
            start = QDate(today.year(), birthday.month,
                          leapDay && !QDate::isLeapYear(today.year()) ? 28 : birthday.day);
        const QString rule =
            leapDay ? QStringLiteral("FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1") : QStringLiteral("FREQ=YEARLY");
        out += allDayEvent(base + QStringLiteral("@vexal"), stampValue, start, summary, rule);
        *events = 1;
        return out;
    }
    const QString lunarSummary = QStringLiteral("%1 (%2)").arg(summary, lunarText(birthday));
    // From the next one on: a birthday late in the twelfth month may still come this year
    // from the lunar year begun last year.
    int first = today.year();
    if (!lunar.nextSolarDate(birthday.lunarDay(), today, &first).isValid())
        return out;
    for (int k = 0; k < kLunarYearsInCalendar; ++k) {
        const int year = first + k;
        const QDate date = lunar.solarDate(year, birthday.lunarDay());
        if (!date.isValid())
            continue;
        out += allDayEvent(QStringLiteral("%1-%2@vexal").arg(base).arg(year), stampValue, date, lunarSummary,
                           QString());
        ++*events;
    }
    return out;
}

CalendarExportResult exportBirthdayCalendar(const QString &dbzPath, const QString &outPath,
                                            const QDate &today, const QDateTime &stamp, io::Pump *pump)
{
    CalendarExportResult result;
    if (io::Status s = exchange::refuseBookAsOutput(dbzPath, outPath); !s) {
        result.status = s;
        return result;
    }
    io::AtomicFile out(outPath);
    if (io::Status s = out.open(); !s) {
        result.status = s;
        return result;
    }
    io::Status written = out.write(QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
                                              "PRODID:-//Vexal//뮤렌 2000//KO\r\nCALSCALE:GREGORIAN\r\n"));
    LunarCalendar lunar;
    const io::Status read = forEachBirthday(
        dbzPath,
        [&](qint64, const store::PersonRecord &record, const Birthday &birthday) {
            if (!written)
                return;
            int events = 0;
            const QByteArray e = birthdayEvents(store::fieldText(record, store::Field::Name), birthday, today,
                                                stamp, lunar, &events);
            written = out.write(e);
            ++result.people;
            result.events += events;
        },
        nullptr, pump);
    if (written)
        written = out.write(QByteArray("END:VCALENDAR\r\n"));
    if (!read || !written) {
        out.discard();
        result = CalendarExportResult();
        result.status = !read ? read : written;
        return result;
    }
    result.status = out.commit();
    if (!result.status) {
        result.people = 0;
        result.events = 0;
    }
    return result;
}

} // namespace vexal::birthdays
