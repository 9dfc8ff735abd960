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
            err->write(QStringLiteral("\r주소 파일을 읽는 중: %1%").arg(percent).toUtf8());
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
            complain(err,
                     QStringLiteral("%1:%2: %3. 이 행은 건너뛰었습니다.").arg(file).arg(line).arg(problem));
        },
        progress);
    endLine();
    if (!r.status) {
        complain(err, r.status.message());
        complain(err, QStringLiteral("표를 쓰지 않았습니다. %1 파일은 그대로입니다.").arg(table));
        return kExitFailed;
    }
    say(out,
        QStringLiteral("%2 파일에 주소 %1개를 썼습니다. %3행은 건너뛰었습니다.")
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
            return usageError(
                err, QStringLiteral("address import에는 FILE이나 ZIP 하나 이상과 TABLE을 주십시오."));
        const QStringList inputs = args.mid(2, args.size() - 3);
        if (inputs.contains(QString()) || args.last().isEmpty())
            return usageError(err, QStringLiteral("FILE, ZIP, TABLE은 비어 있으면 안 됩니다."));
        return importAddresses(inputs, args.last(), out, err);
    }
    if (sub == QLatin1String("find")) {
        if (args.size() != 4)
            return usageError(err, QStringLiteral("address find에는 TABLE과 TEXT를 주십시오."));
        if (args.at(2).isEmpty())
            return usageError(err, QStringLiteral("TABLE이 비었습니다."));
        return findAddresses(args.at(2), args.at(3), out, err);
    }
    return usageError(err, QStringLiteral("address 다음에는 import나 find를 주십시오."));
}

} // namespace vexal::dbztool
