// The DBZ file as the program reads it: count, page reads, the name check and the field
// search, the soundness check and the CSV dump, all over one file made of the input.
//
// Input: the bytes of a DBZ file.

#include "FuzzSupport.h"
#include "store/DbzTools.h"
#include "store/PersonRecord.h"
#include "store/PersonStore.h"

#include <QBuffer>

#include <cstring>
#include <vector>

using namespace vexal;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::setUp();
    const QString path = fuzz::writeScratch(QStringLiteral("VEXAL.DBZ"), data, size);
    const qint64 whole = static_cast<qint64>(size) / store::kRecordSize;

    store::PersonStore book(path);
    const store::CountResult counted = book.countRecords(nullptr, false);
    FUZZ_CHECK(counted.outcome == store::CountOutcome::Counted, counted.error);
    FUZZ_CHECK(counted.count == whole, QStringLiteral("counted %1 of %2").arg(counted.count).arg(whole));

    // Every record through the page reader, in pages of 15 as the list shows them.
    std::vector<store::PersonRecord> page;
    qint64 seen = 0;
    for (qint64 first = 0; first <= whole; first += 15) {
        FUZZ_CHECK(book.readRecords(first, 15, &page).ok(), QStringLiteral("page at %1").arg(first));
        for (const store::PersonRecord &record : page) {
            FUZZ_CHECK(std::memcmp(&record, data + seen * store::kRecordSize, sizeof record) == 0,
                       QStringLiteral("record %1 differs from the file").arg(seen));
            // Every field as the detail panel and the dump take it: never past its own bytes.
            for (const store::FieldInfo &info : store::fieldTable()) {
                const QByteArray plain = store::plainField(record, info.field);
                FUZZ_CHECK(plain.size() <= info.size,
                           QStringLiteral("%1 of record %2 is %3 bytes")
                               .arg(QLatin1String(info.name))
                               .arg(seen)
                               .arg(plain.size()));
                (void)store::fieldText(record, info.field);
            }
            (void)store::checkRecord(record, seen);
            (void)store::dumpCsvRow(record);
            ++seen;
        }
    }
    FUZZ_CHECK(seen == whole, QStringLiteral("read %1 of %2").arg(seen).arg(whole));

    // The name check with the first record's own name finds it at 0 (when the name is a text:
    // a field without its NUL holds none that could be given).
    const QByteArray name = whole > 0
        ? store::plainField(*reinterpret_cast<const store::PersonRecord *>(data), store::Field::Name)
        : QByteArray();
    if (whole > 0 && name.size() < store::fieldInfo(store::Field::Name).size) {
        bool exists = false;
        FUZZ_CHECK(book.nameExists(name, &exists).ok(), QString());
        FUZZ_CHECK(exists, QStringLiteral("the first record's name is not found"));
        qint64 index = -2;
        FUZZ_CHECK(book.findFirst(store::Field::Name, name, &index, nullptr).ok(), QString());
        FUZZ_CHECK(index == 0, QStringLiteral("found at %1").arg(index));
    }

    // The soundness check: a trailing piece is always a fault.
    const QStringList faults = store::checkDbzFile(path);
    if (size % store::kRecordSize != 0)
        FUZZ_CHECK(!faults.isEmpty(), QStringLiteral("a trailing piece passed the check"));

    QBuffer csv;
    csv.open(QIODevice::WriteOnly);
    FUZZ_CHECK(store::dumpCsv(path, &csv).ok(), QString());
    FUZZ_CHECK(csv.data().startsWith(store::dumpCsvHeader()), QStringLiteral("no header"));
    return 0;
}
