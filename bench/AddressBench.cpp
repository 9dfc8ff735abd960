// vexal-bench-address: the road-name address table at one province and at the whole country.
// Generates files of the published layouts at the real sizes, then measures side by side:
//  - the import against the floor of reading (and unzipping) the same files once;
//  - the table's size against the text's;
//  - a keystroke in the postal code window (RoadAddressTable::find) against a plain memmem of
//    the typed words over the table's packed names, and the memory the lookup adds.
// The lookup runs in a fresh process (--lookup), so that the import's memory is not counted.
//
//   vexal-bench-address [--rows N] [--provinces P] [--runs R] [--folder DIR] [--postal] [--utf8] [--text]
//                       [--reuse]   (the files of an earlier run with the same switches)

#include "AddressGenerator.h"
#include "search/RoadAddressImport.h"
#include "search/RoadAddressTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>
#include <zip.h>

using namespace vexal;

namespace {

using Clock = std::chrono::steady_clock;

// What the timed loops found, printed at the end, so that no loop can be left out.
volatile long g_sink = 0;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Kilobytes of the process's resident memory now, or at its peak.
long memoryKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(static_cast<qsizetype>(std::strlen(key))).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// Kilobytes of the table's mapping taken in.
long mappedKb()
{
    QFile f(QStringLiteral("/proc/self/smaps"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    long kb = 0;
    bool inTable = false;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (!line.isEmpty() && !line.startsWith(' ') && line.contains('-') && !line.endsWith(':'))
            inTable = line.contains("Addresses.DBZ");
        if (inTable && line.startsWith("Rss:"))
            kb += line.mid(4).trimmed().split(' ').value(0).toLong();
    }
    return kb;
}

// The floor of the import: every file read once, a zip file's entries unzipped; bytes of text.
qint64 readOnce(const QStringList &files)
{
    qint64 bytes = 0;
    std::vector<char> block(4 << 20);
    for (const QString &path : files) {
        if (!path.endsWith(QLatin1String(".zip"))) {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            for (qint64 n; (n = f.read(block.data(), static_cast<qint64>(block.size()))) > 0;)
                bytes += n;
            continue;
        }
        int error = 0;
        zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
        for (zip_int64_t i = 0; z && i < zip_get_num_entries(z, 0); ++i) {
            zip_file_t *e = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
            for (zip_int64_t n; e && (n = zip_fread(e, block.data(), block.size())) > 0;)
                bytes += n;
            if (e)
                zip_fclose(e);
        }
        if (z)
            zip_discard(z);
    }
    return bytes;
}

// What a user types, keystroke by keystroke: a road name and its number, a town and a lot
// number, an apartment brand, a code, several words, numbers alone. Taken from the table's own
// rows.
QStringList keystrokes(const search::RoadAddressTable &table)
{
    QStringList typed;
    const auto progressively = [&typed](const QString &text) {
        for (qsizetype i = 1; i <= text.size(); ++i) {
            if (text.at(i - 1) != u' ')
                typed << text.left(i);
        }
    };
    const search::RoadAddressRow a = table.row(table.rowCount() / 3);
    const search::RoadAddressRow b = table.row(table.rowCount() / 3 * 2 + 7);
    const QString roadA = QString::fromUtf8(table.name(a.road));
    progressively(roadA + u' ' + QString::number(a.buildingMain));
    const QString townB = QString::fromUtf8(table.name(b.dong ? b.dong : b.eupmyeon));
    progressively(townB + u' ' + QString::number(b.lotMain));
    progressively(QStringLiteral("래미안"));
    progressively(QStringLiteral("%1").arg(a.code(), 5, 10, QLatin1Char('0')));
    const QString district = QString::fromUtf8(table.name(b.sigungu)).section(u' ', 0, 0);
    progressively(district + u' ' + QString::fromUtf8(table.name(b.road)).left(2));
    // Numbers without a name, which no name narrows: an underground number, a 본번-부번.
    progressively(QStringLiteral("지하 %1").arg(a.buildingMain));
    progressively(QStringLiteral("%1-%2").arg(b.buildingMain).arg(b.buildingSub + 1));
    return typed;
}

int lookup(const QString &path, int runs)
{
    const long before = memoryKb("VmRSS:");
    search::RoadAddressTable table(path);
    if (!table.open()) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 1;
    }
    const QStringList typed = keystrokes(table);
    std::vector<double> finds, floors, worst;
    for (int run = 0; run < runs; ++run) {
        double total = 0, floorTotal = 0, slowest = 0;
        for (const QString &text : typed) {
            auto start = Clock::now();
            const std::vector<quint32> rows = table.find(text);
            const double ms = msSince(start);
            total += ms;
            slowest = std::max(slowest, ms);
            if (run == 0 && qEnvironmentVariableIsSet("VEXAL_BENCH_VERBOSE"))
                std::fprintf(stderr, "%s: %.3f ms, %zu rows, %ld kB resident, %ld kB of the table\n",
                             qPrintable(text), ms, rows.size(), memoryKb("VmRSS:"), mappedKb());
            // The floor: one memmem pass of each typed word over the packed names.
            start = Clock::now();
            long hits = 0;
            for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
                const QByteArray needle = word.toUtf8();
                const char *at = table.namesText(), *end = at + table.namesTextSize();
                while (const void *hit = memmem(at, static_cast<size_t>(end - at), needle.constData(),
                                                static_cast<size_t>(needle.size()))) {
                    ++hits;
                    at = static_cast<const char *>(hit) + needle.size();
                }
            }
            floorTotal += msSince(start);
            g_sink = g_sink + hits + static_cast<long>(rows.size());
        }
        finds.push_back(total / typed.size());
        floors.push_back(floorTotal / typed.size());
        worst.push_back(slowest);
    }
    std::printf("keystroke %.4f %.4f %.4f %ld %d %lld\n", median(finds), median(floors), median(worst),
                (memoryKb("VmRSS:") - before), static_cast<int>(typed.size()),
                static_cast<long long>(table.namesTextSize()));
    return 0;
}

QString mb(double bytes)
{
    return QString::number(bytes / 1e6, 'f', bytes < 1e8 ? 1 : 0) + QStringLiteral(" MB");
}

QString ms(double v)
{
    return v < 1 ? QString::number(v, 'f', 3) + QStringLiteral(" ms")
                 : QString::number(v, 'g', 4) + QStringLiteral(" ms");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto value = [&args](const char *name, const QString &fallback) {
        const qsizetype at = args.indexOf(QLatin1String(name));
        return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : fallback;
    };
    const int runs = value("--runs", QStringLiteral("3")).toInt();
    if (args.contains(QStringLiteral("--lookup")))
        return lookup(value("--lookup", QString()), runs);

    bench::AddressGeneratorOptions options;
    options.rows = value("--rows", QStringLiteral("6400000")).toLongLong();
    options.provinces = value("--provinces", QStringLiteral("17")).toInt();
    options.postalLayout = args.contains(QStringLiteral("--postal"));
    options.cp949 = !args.contains(QStringLiteral("--utf8"));
    options.zipped = !args.contains(QStringLiteral("--text"));
    const QString folder = value("--folder", QStringLiteral("/tmp/vexal-bench-address"));
    auto start = Clock::now();
    QStringList files;
    if (args.contains(QStringLiteral("--reuse"))) { // the files of an earlier run in the folder
        for (const QString &name : QDir(folder).entryList({QStringLiteral("*.zip"), QStringLiteral("*.txt")}))
            files << QDir(folder).filePath(name);
    } else {
        QDir(folder).removeRecursively();
        files = bench::generateAddressFiles(folder, options);
    }
    if (files.isEmpty()) {
        std::fprintf(stderr, "cannot write the files in %s\n", qPrintable(folder));
        return 1;
    }
    std::fprintf(stderr, "generated %d files in %.0f s\n", static_cast<int>(files.size()),
                 msSince(start) / 1000);
    const QString table = QDir(folder).filePath(QStringLiteral("Addresses.DBZ"));

    std::vector<double> imports, floors;
    qint64 textBytes = 0;
    qint64 written = 0;
    long importPeakKb = 0;
    for (int run = 0; run < runs; ++run) {
        start = Clock::now();
        textBytes = readOnce(files);
        floors.push_back(msSince(start));
        start = Clock::now();
        const search::AddressImportResult r = search::importRoadAddresses(files, table, {});
        imports.push_back(msSince(start));
        if (!r.status) {
            std::fprintf(stderr, "%s\n", qPrintable(r.status.message()));
            return 1;
        }
        written = r.written;
        importPeakKb = memoryKb("VmHWM:");
    }
    const qint64 tableBytes = QFileInfo(table).size();

    QProcess child;
    child.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--lookup"), table, QStringLiteral("--runs"), QString::number(std::max(runs, 5))});
    child.waitForFinished(-1);
    const QList<QByteArray> k = child.readAllStandardOutput().trimmed().split(' ');
    if (k.size() < 7 || k.at(0) != "keystroke") {
        std::fprintf(stderr, "the lookup failed: %s\n", child.readAllStandardError().constData());
        return 1;
    }
    const double find = k.at(1).toDouble(), floor = k.at(2).toDouble(), slowest = k.at(3).toDouble();
    const double lookupMb = k.at(4).toDouble() * 1024;

    const QString what = QStringLiteral("%1 %2 (%3%4)")
                             .arg(options.provinces == 1 ? QStringLiteral("one province")
                                                         : QStringLiteral("the whole country"),
                                  options.postalLayout ? QStringLiteral("postal code files")
                                                       : QStringLiteral("road-name files"),
                                  options.cp949 ? QStringLiteral("CP949") : QStringLiteral("UTF-8"),
                                  options.zipped ? QStringLiteral(", zipped") : QString());
    const QString rows = QLocale(QLocale::English).toString(written);
    std::printf("| import of %s | %s | %s | %s | read%s once | %.2f | ≤ 3 × floor | %s |\n", qPrintable(what),
                qPrintable(rows), qPrintable(ms(median(imports))), qPrintable(ms(median(floors))),
                options.zipped ? " and unzip" : "", median(imports) / median(floors),
                qPrintable(mb(importPeakKb * 1024.0)));
    std::printf("| table on disk | %s | %s | %s | the text | %.2f | ≤ 1 × text | |\n", qPrintable(rows),
                qPrintable(mb(tableBytes)), qPrintable(mb(textBytes)),
                double(tableBytes) / double(textBytes));
    std::printf(
        "| keystroke in the postal code window (%s typed, slowest %s) | %s | %s | %s | memmem of the typed "
        "words over the packed names (%s) | %.2f | ≤ 16 ms, ≤ 1.5 × floor, ≤ 64 MB | %s more |\n",
        qPrintable(k.at(5)), qPrintable(ms(slowest)), qPrintable(rows), qPrintable(ms(find)),
        qPrintable(ms(floor)), qPrintable(mb(k.at(6).toDouble())), find / floor, qPrintable(mb(lookupMb)));
    return 0;
}
