#include "DuplicatesCommand.h"

#include "DbzCommand.h"
#include "duplicates/DuplicatePairs.h"
#include "store/DbzTools.h"

#include <QIODevice>

namespace vexal::dbztool {

int duplicatesCommand(const QStringList &args, QIODevice *out, QIODevice *err)
{
    if (args.size() != 2 || args.at(1).isEmpty() || args.at(1).startsWith(QLatin1String("--")))
        return usageError(err, QStringLiteral("duplicates에는 FILE 하나를 주십시오."));
    const QString &file = args.at(1);
    QSet<QByteArray> distinct;
    if (io::Status s = duplicates::readDistinctPairs(duplicates::distinctPairsPath(file), &distinct); !s) {
        complain(err, s.message());
        return kExitFailed;
    }
    const duplicates::DuplicateList list = duplicates::findDuplicates(file, distinct);
    if (!list.status) {
        complain(err, list.status.message());
        return kExitFailed;
    }
    // Records count from 1, as the rows of dump.
    QByteArray csv = "First,Second,FirstName,SecondName,Reason\r\n";
    for (const duplicates::DuplicatePair &p : list.pairs) {
        QString firstName;
        QString secondName;
        if (io::Status s = duplicates::pairNames(file, p, &firstName, &secondName); !s) {
            complain(err, s.message());
            return kExitFailed;
        }
        csv += QByteArray::number(p.first + 1) + ',' + QByteArray::number(p.second + 1) + ','
            + store::csvField(firstName) + ',' + store::csvField(secondName) + ','
            + store::csvField(duplicates::reasonText(p.reasons)) + "\r\n";
        // Written in pieces: a book of many pairs is not held whole.
        if (csv.size() >= (64 << 10)) {
            if (out->write(csv) != csv.size()) {
                complain(err, out->errorString());
                return kExitFailed;
            }
            csv.clear();
        }
    }
    if (out->write(csv) != csv.size()) {
        complain(err, out->errorString());
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace vexal::dbztool
