#include "BirthdayCommands.h"

#include "DbzCommand.h"
#include "birthdays/BirthdayCalendarFile.h"
#include "birthdays/UpcomingBirthdays.h"
#include "io/Clock.h"
#include "store/DbzTools.h"

#include <QIODevice>

namespace vexal::dbztool {
namespace {

QByteArray listCsv(const birthdays::BirthdayList &list)
{
    QByteArray csv = "Name,Date,Weekday,DaysLeft,Age,Birth,Lunar\r\n";
    for (const birthdays::UpcomingBirthday &p : list.people) {
        const QString birth =
            QStringLiteral("%1년%2월%3일")
                .arg(p.birthday.year > 0 ? QStringLiteral("%1").arg(p.birthday.year, 4, 10, QLatin1Char('0'))
                                         : QStringLiteral("    "))
                .arg(p.birthday.month, 2, 10, QLatin1Char('0'))
                .arg(p.birthday.day, 2, 10, QLatin1Char('0'));
        csv += store::csvField(p.name) + ',' + p.date.toString(Qt::ISODate).toUtf8() + ','
            + birthdays::weekdayText(p.date).toUtf8() + ',' + QByteArray::number(p.daysLeft) + ','
            + (p.age > 0 ? QByteArray::number(p.age) : QByteArray()) + ',' + store::csvField(birth) + ','
            + store::csvField(birthdays::lunarText(p.birthday)) + "\r\n";
    }
    return csv;
}

} // namespace

int birthdaysCommand(const QStringList &args, QIODevice *out, QIODevice *err)
{
    QString file;
    QString ics;
    int days = birthdays::kDefaultBirthdayDays;
    for (int i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--days") || arg == QLatin1String("--ics")) {
            if (i + 1 >= args.size())
                return usageError(err, QStringLiteral("%1에는 값을 주십시오.").arg(arg));
            const QString value = args.at(++i);
            if (arg == QLatin1String("--ics")) {
                ics = value;
            } else {
                bool ok = false;
                days = value.toInt(&ok);
                if (!ok || days < 0 || days > birthdays::kMostBirthdayDays)
                    return usageError(err, QStringLiteral("--days에는 0부터 366까지의 날 수를 주십시오."));
            }
        } else if (arg.startsWith(QLatin1String("--"))) {
            return usageError(err, QStringLiteral("없는 스위치입니다: \"%1\"").arg(arg));
        } else if (file.isEmpty()) {
            file = arg;
        } else {
            return usageError(err, QStringLiteral("birthdays에는 FILE 하나를 주십시오."));
        }
    }
    if (file.isEmpty())
        return usageError(err, QStringLiteral("birthdays에는 FILE을 주십시오."));
    if (args.contains(QStringLiteral("--ics")) && ics.isEmpty())
        return usageError(err, QStringLiteral("--ics에는 쓸 달력 파일을 주십시오."));

    const QDateTime now = io::Clock::now();
    const birthdays::BirthdayList list = birthdays::upcomingBirthdays(file, now.date(), days);
    if (!list.status) {
        complain(err, list.status.message());
        return kExitFailed;
    }
    if (!ics.isEmpty()) {
        const birthdays::CalendarExportResult r =
            birthdays::exportBirthdayCalendar(file, ics, now.date(), now);
        if (!r.status) {
            complain(err, QStringLiteral("%1 파일을 쓰지 못했습니다: %2").arg(ics, r.status.message()));
            return kExitFailed;
        }
    }
    const QByteArray csv = listCsv(list);
    if (out->write(csv) != csv.size()) {
        complain(err, out->errorString());
        return kExitFailed;
    }
    if (const QString line = birthdays::leftOutText(list.leftOut); !line.isEmpty())
        err->write(line.toUtf8() + '\n');
    return kExitOk;
}

} // namespace vexal::dbztool
