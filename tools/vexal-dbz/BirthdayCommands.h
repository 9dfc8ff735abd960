#pragma once

#include <QStringList>

class QIODevice;

// vexal-dbz birthdays: the people whose birthday comes soon, and the calendar file.
namespace vexal::dbztool {

// `args` from the command's name on ("birthdays FILE [--days N] [--ics OUT]").
int birthdaysCommand(const QStringList &args, QIODevice *out, QIODevice *err);

} // namespace vexal::dbztool
