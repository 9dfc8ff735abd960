#pragma once

#include <QStringList>

class QIODevice;

// vexal-dbz duplicates: the pairs of people who are likely one, as CSV.
namespace vexal::dbztool {

// `args` from the command's name on ("duplicates FILE").
int duplicatesCommand(const QStringList &args, QIODevice *out, QIODevice *err);

} // namespace vexal::dbztool
