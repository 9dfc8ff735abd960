#include "AddressCommand.h"

#include "DbzCommand.h"
#include "search/RoadAddressImport.h"
#include "search/RoadAddressTable.h"
#include "store/DbzTools.h"

#include <QIODevice>

#include <unistd.h>

namespace vexal::dbztool {
namespace {

int importAddresses(const QStringList &inputs, const QString &table, QIODevice *out, QIODevice *err)
{
    // The progress line, on a terminal only: one line rewritten as the percentage grows.
    const bool terminal = isatty(STDERR_FILENO) == 1;
    int shown = -1;
    bool lineOpen = false;
    const search::AddressProgress progress = [&](qint64 done, qint64 total) {
        const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
        if (terminal && percent != shown) {
            shown = percent;
            err->write(QStringLiteral("\rreading the address files: %1%").arg(percent).toUtf8());
            lineOpen = true;
        }
        return true;
    };
    const auto endLine = [&] {
        if (lineOpen)
            err->write("\n");
        lineOpen = false;
    };
    const search::AddressImportResult r = search::importRoadAddresses(
        inputs, table,
        [&](const QString &file, qint64 line, const QString &problem) {
            endLine();
            complain(err, QStringLiteral("%1:%2: %3, row skipped").arg(file).arg(line).arg(problem));
        },
        progress);
    endLine();
    if (!r.status) {
        complain(err, r.status.message());
        complain(err, QStringLiteral("no table was written; %1 is as it was").arg(table));
        return kExitFailed;
    }
    say(out,
        QStringLiteral("%1 addresses written to %2, %3 rows skipped")
            .arg(r.written)
            .arg(table)
            .arg(r.skipped));
    return kExitOk;
}

int findAddresses(const QString &path, const QString &text, QIODevice *out, QIODevice *err)
{
    search::RoadAddressTable table(path);
    if (const io::Status s = table.open(); !s) {
        complain(err, s.message());
        return kExitFailed;
    }
    for (quint32 row : table.find(text)) {
        const search::RoadAddressEntry e = table.entry(row);
        out->write(store::csvField(e.code) + ',' + store::csvField(e.roadAddress) + ','
                   + store::csvField(e.lotAddress) + ',' + store::csvField(e.building) + "\r\n");
    }
    return kExitOk;
}

} // namespace

int addressCommand(const QStringList &args, QIODevice *out, QIODevice *err)
{
    const QString sub = args.value(1);
    if (sub == QLatin1String("import")) {
        if (args.size() < 4)
            return usageError(err, QStringLiteral("address import takes one or more FILE or ZIP and TABLE"));
        const QStringList inputs = args.mid(2, args.size() - 3);
        if (inputs.contains(QString()) || args.last().isEmpty())
            return usageError(err, QStringLiteral("FILE, ZIP and TABLE must not be empty"));
        return importAddresses(inputs, args.last(), out, err);
    }
    if (sub == QLatin1String("find")) {
        if (args.size() != 4)
            return usageError(err, QStringLiteral("address find takes TABLE and TEXT"));
        if (args.at(2).isEmpty())
            return usageError(err, QStringLiteral("TABLE is empty"));
        return findAddresses(args.at(2), args.at(3), out, err);
    }
    return usageError(err, QStringLiteral("address takes the subcommand import or find"));
}

} // namespace vexal::dbztool
