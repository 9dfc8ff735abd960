// The command-line companion over a file from outside: vexal-dbz count, check and dump, as a
// user runs them on a DBZ file of unknown origin.
//
// Input: the bytes of a DBZ file.

#include "DbzCommand.h"
#include "FuzzSupport.h"
#include "store/PersonRecord.h"

#include <QBuffer>
#include <QFile>

using namespace vexal;

namespace {

int run(const QStringList &args, QByteArray *output)
{
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    const int code = dbztool::runDbzCommand(args, &out, &err);
    if (output)
        *output = out.data();
    return code;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::setUp();
    const QString path = fuzz::writeScratch(QStringLiteral("BOOK.DBZ"), data, size);

    QByteArray out;
    FUZZ_CHECK(run({QStringLiteral("count"), path}, &out) == dbztool::kExitOk, QString::fromUtf8(out));
    const qint64 whole = static_cast<qint64>(size) / store::kRecordSize;
    FUZZ_CHECK(out.trimmed() == QByteArray::number(whole),
               QStringLiteral("count said %1 for %2 records").arg(QString::fromUtf8(out)).arg(whole));

    const int checked = run({QStringLiteral("check"), path}, nullptr);
    FUZZ_CHECK(checked == dbztool::kExitOk || checked == dbztool::kExitFailed,
               QStringLiteral("check ended with %1").arg(checked));
    if (size % store::kRecordSize != 0)
        FUZZ_CHECK(checked == dbztool::kExitFailed, QStringLiteral("a trailing piece passed the check"));

    FUZZ_CHECK(run({QStringLiteral("dump"), path}, nullptr) == dbztool::kExitOk, QString());

    // Adding a person rewrites the file: the new person in front, then every whole record as
    // it was (a trailing piece is not carried over).
    if (run({QStringLiteral("add"), path, QStringLiteral("Name=퍼징"), QStringLiteral("Memo=a\r\nb")},
            nullptr)
        == dbztool::kExitOk) {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::ReadOnly), path);
        const QByteArray after = file.readAll();
        FUZZ_CHECK(after.size() == (whole + 1) * store::kRecordSize,
                   QStringLiteral("%1 bytes after adding to %2 records").arg(after.size()).arg(whole));
        FUZZ_CHECK(after.mid(store::kRecordSize)
                       == QByteArray(reinterpret_cast<const char *>(data), whole * store::kRecordSize),
                   QStringLiteral("the old records changed"));
        QByteArray out2;
        run({QStringLiteral("count"), path}, &out2);
        FUZZ_CHECK(out2.trimmed() == QByteArray::number(whole + 1), QString::fromUtf8(out2));
    }
    return 0;
}
