#pragma once

#include "birthdays/Birthday.h"
#include "io/Pump.h"
#include "io/Status.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

namespace vexal::birthdays {

// How many years of a lunar birthday the calendar file holds, one event each.
constexpr int kLunarYearsInCalendar = 20;

struct CalendarExportResult {
    io::Status status = io::Status::success();
    qint64 people = 0; // people with a birthday written
    qint64 events = 0;
};

// The birthday of one person as iCalendar (RFC 5545) events, all-day: a solar birthday as one
// event repeated every year (29 February on the last day of February), a lunar one as one
// event on its solar date for each of kLunarYearsInCalendar lunar years from its next one on
// `today` or after, since calendar programs cannot repeat by the lunar calendar.
// Each event's UID stays the same from one export to the next, so that importing again
// replaces the events instead of adding them twice. `*events` receives their number.
QByteArray birthdayEvents(const QString &name, const Birthday &birthday, const QDate &today,
                          const QDateTime &stamp, LunarCalendar &lunar, int *events);

// Every person of the DBZ file `dbzPath` with a birthday, as an iCalendar file `outPath`
// (replaced whole; never the address book itself). People without a birthday or with an
// impossible one are left out.
CalendarExportResult exportBirthdayCalendar(const QString &dbzPath, const QString &outPath,
                                            const QDate &today, const QDateTime &stamp,
                                            io::Pump *pump = nullptr);

} // namespace vexal::birthdays
