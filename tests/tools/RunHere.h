#pragma once

#include "DbzCommand.h"

#include <QBuffer>
#include <QString>
#include <QStringList>

namespace vexal::testing {

// What a run of the command-line companion in this process printed and returned.
struct Captured {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs vexal-dbz with `args` in this process, so that tests can set the file system and clock.
inline Captured runHere(const QStringList &args)
{
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    const int code = vexal::dbztool::runDbzCommand(args, &out, &err);
    return {code, QString::fromUtf8(out.data()), QString::fromUtf8(err.data())};
}

} // namespace vexal::testing
