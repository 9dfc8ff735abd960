#pragma once

#include <QStringList>

class QIODevice;

namespace vexal::dbztool {

// vexal-dbz address import FILE|ZIP ... TABLE, and address find TABLE TEXT (`args` from the
// word "address" on). Returns the exit status.
int addressCommand(const QStringList &args, QIODevice *out, QIODevice *err);

} // namespace vexal::dbztool
