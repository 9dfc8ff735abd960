#pragma once

#include <QString>

namespace vexal::io {

// Files of the working folder are named as on the system the data comes from, whose file
// names ignore letter case ("VEXAL.DBZ" and "Vexal.DBZ" are one file there). When `path`
// does not exist but exactly one name in its folder differs from it only in letter case,
// that name is returned; otherwise `path` unchanged.
QString resolveCase(const QString &path);

} // namespace vexal::io
