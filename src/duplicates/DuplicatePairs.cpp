#include "duplicates/DuplicatePairs.h"

#include "io/AtomicFile.h"
#include "io/FileSystem.h"
#include "io/RecordReader.h"
#include "store/PersonStore.h"
#include "store/Scramble.h"
#include "text/Cp949.h"

#include <QDir>
#include <QFileInfo>
#include <QHashFunctions>

#include <algorithm>
#include <cstring>

namespace vexal::duplicates {
namespace {

constexpr int kScanBlock = 1024;
constexpr int kKeyRoom = 64; // more than the longest field compared (Email, 51 bytes)

// One key of one record, by a 64-bit hash of it: 12 bytes, so that the keys of a million
// people fit in a few tens of megabytes.
struct KeyEntry {
    quint32 high;
    quint32 low;
    quint32 index;
};

bool operator<(const KeyEntry &a, const KeyEntry &b)
{
    if (a.high != b.high)
        return a.high < b.high;
    if (a.low != b.low)
        return a.low < b.low;
    return a.index < b.index;
}

// The key of one plain text into `out` (kKeyRoom bytes): its length, 0 when it has none.
int numberKeyInto(const char *plain, int size, char *out)
{
    int n = 0;
    for (int i = 0; i < size; ++i) {
        if (plain[i] >= '0' && plain[i] <= '9')
            out[n++] = plain[i];
    }
    return n >= kMinNumberDigits ? n : 0;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int emailKeyInto(const char *plain, int size, char *out)
{
    int from = 0;
    int to = size;
    while (from < to && isBlank(plain[from]))
        ++from;
    while (to > from && isBlank(plain[to - 1]))
        --to;
    int n = 0;
    bool at = false;
    for (int i = from; i < to; ++i) {
        const char c = plain[i];
        out[n] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        at = at || (c == '@' && n > 0);
        ++n;
    }
    return at ? n : 0;
}

int nameKeyInto(const char *plain, int size, char *out)
{
    int end = size;
    // The book numbers a name it already holds: "김민준 (2)".
    if (end > 0 && plain[end - 1] == ')') {
        int open = end - 2;
        while (open >= 0 && plain[open] >= '0' && plain[open] <= '9')
            --open;
        if (open >= 0 && open < end - 2 && plain[open] == '(')
            end = open;
    }
    // A space byte is never part of a CP949 double-byte character.
    int n = 0;
    for (int i = 0; i < end; ++i) {
        if (plain[i] != ' ')
            out[n++] = plain[i];
    }
    return n;
}

using KeyInto = int (*)(const char *, int, char *);

QByteArray keyOf(KeyInto into, const QByteArray &plain)
{
    char out[kKeyRoom];
    const int n = into(plain.constData(), static_cast<int>(std::min<qsizetype>(plain.size(), kKeyRoom)), out);
    return QByteArray(out, n);
}

// The plain text of a field of a stored record into `plain`: its length.
int plainInto(const char *record, store::Field field, char *plain)
{
    const store::FieldInfo &info = store::fieldInfo(field);
    const char *at = record + info.offset;
    int n = 0;
    while (n < info.size && n < kKeyRoom && at[n] != '\0') {
        plain[n] = static_cast<char>(static_cast<unsigned char>(at[n]) ^ store::kScrambleByte);
        ++n;
    }
    return n;
}

// Reads the DBZ file once and adds the keys of `reason` of every record to `keys`.
io::Status collectKeys(const QString &dbzPath, unsigned reason, std::vector<KeyEntry> *keys, io::Pump *pump)
{
    io::RecordReader reader(dbzPath, store::kRecordSize, kScanBlock);
    if (io::Status s = reader.open(); !s)
        return s;
    char plain[kKeyRoom];
    char key[kKeyRoom];
    quint32 index = 0;
    qint64 count = 0;
    const auto add = [&](int n, quint32 at) {
        if (n == 0)
            return;
        const quint64 h = qHashBits(key, static_cast<size_t>(n), reason);
        keys->push_back({static_cast<quint32>(h >> 32), static_cast<quint32>(h), at});
    };
    while (const char *data = reader.nextRecords(kScanBlock, &count)) {
        for (qint64 i = 0; i < count; ++i, ++index) {
            const char *record = data + i * store::kRecordSize;
            if (reason == SameNumber) {
                add(numberKeyInto(plain, plainInto(record, store::Field::Phone, plain), key), index);
                add(numberKeyInto(plain, plainInto(record, store::Field::HandPhone, plain), key), index);
            } else if (reason == SameEmail) {
                add(emailKeyInto(plain, plainInto(record, store::Field::Email, plain), key), index);
            } else {
                add(nameKeyInto(plain, plainInto(record, store::Field::Name, plain), key), index);
            }
        }
        if (pump)
            (*pump)();
    }
    return reader.status();
}

} // namespace

QByteArray numberKey(const QByteArray &plainNumber)
{
    return keyOf(numberKeyInto, plainNumber);
}

QByteArray emailKey(const QByteArray &plainEmail)
{
    return keyOf(emailKeyInto, plainEmail);
}

QByteArray nameKey(const QByteArray &plainName)
{
    return keyOf(nameKeyInto, plainName);
}

QString reasonText(unsigned reasons)
{
    QStringList parts;
    if (reasons & SameNumber)
        parts << QStringLiteral("같은 전화 번호");
    if (reasons & SameEmail)
        parts << QStringLiteral("같은 전자 메일 주소");
    if (reasons & SameName)
        parts << QStringLiteral("같은 이름");
    return parts.join(QStringLiteral(", "));
}

QByteArray distinctKey(const QByteArray &plainName, const QByteArray &otherPlainName)
{
    return plainName < otherPlainName ? plainName + '\t' + otherPlainName : otherPlainName + '\t' + plainName;
}

DuplicateList findDuplicates(const QString &dbzPath, const QSet<QByteArray> &distinct, io::Pump *pump)
{
    DuplicateList list;
    const qint64 size = io::FileSystem::current().fileSize(dbzPath);
    const qint64 records = size > 0 ? size / store::kRecordSize : 0;
    // One kind of key at a time, so that only its keys are held.
    std::vector<DuplicatePair> candidates; // one a reason, merged below
    for (const unsigned reason : {SameNumber, SameEmail, SameName}) {
        std::vector<KeyEntry> keys;
        keys.reserve(static_cast<size_t>(records * (reason == SameNumber ? 2 : 1)));
        if (io::Status s = collectKeys(dbzPath, reason, &keys, pump); !s) {
            list.status = s;
            return list;
        }
        std::sort(keys.begin(), keys.end());
        for (size_t start = 0; start < keys.size();) {
            size_t end = start + 1;
            while (end < keys.size() && keys[end].high == keys[start].high
                   && keys[end].low == keys[start].low)
                ++end;
            // Each is paired with the first of its group; a record's two numbers may be one.
            for (size_t k = start + 1; k < end; ++k) {
                if (keys[k].index != keys[start].index && keys[k].index != keys[k - 1].index)
                    candidates.push_back(
                        {static_cast<qint32>(keys[start].index), static_cast<qint32>(keys[k].index), reason});
            }
            start = end;
        }
    }
    std::sort(candidates.begin(), candidates.end(), [](const DuplicatePair &a, const DuplicatePair &b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    });

    // The pairs marked "다른 사람" are found by the two names.
    io::RecordReader reader(dbzPath, store::kRecordSize, 1);
    if (!distinct.isEmpty()) {
        if (io::Status s = reader.open(); !s) {
            list.status = s;
            return list;
        }
    }
    const auto nameAt = [&reader](qint64 index, QByteArray *name) {
        if (io::Status s = reader.seekRecord(index); !s)
            return s;
        const char *data = reader.next();
        if (!data)
            return reader.status() ? io::Status::fileChanged(QStringLiteral("the book became shorter"))
                                   : reader.status();
        *name = store::plainField(*reinterpret_cast<const store::PersonRecord *>(data), store::Field::Name);
        return io::Status::success();
    };
    QByteArray firstName;
    QByteArray secondName;
    qint64 named = -1;
    // The reasons of a pair merged into its first entry, in place: the pairs take no more
    // memory than the candidates did.
    size_t kept = 0;
    for (size_t i = 0; i < candidates.size();) {
        DuplicatePair pair = candidates[i];
        for (++i; i < candidates.size() && candidates[i].first == pair.first
             && candidates[i].second == pair.second;
             ++i)
            pair.reasons |= candidates[i].reasons;
        if (!distinct.isEmpty()) {
            io::Status s = pair.first == named ? io::Status::success() : nameAt(pair.first, &firstName);
            if (s)
                s = nameAt(pair.second, &secondName);
            if (!s) {
                list.status = s;
                return list;
            }
            named = pair.first;
            if (distinct.contains(distinctKey(firstName, secondName)))
                continue;
        }
        candidates[kept++] = pair;
    }
    candidates.resize(kept);
    list.pairs = std::move(candidates);
    return list;
}

io::Status pairNames(const QString &dbzPath, const DuplicatePair &pair, QString *firstName,
                     QString *secondName)
{
    const store::PersonStore book(dbzPath);
    store::PersonRecord first;
    store::PersonRecord second;
    if (io::Status s = book.readRecord(pair.first, &first); !s)
        return s;
    if (io::Status s = book.readRecord(pair.second, &second); !s)
        return s;
    *firstName = store::fieldText(first, store::Field::Name);
    *secondName = store::fieldText(second, store::Field::Name);
    return io::Status::success();
}

QString distinctPairsPath(const QString &dbzPath)
{
    const QFileInfo info(dbzPath);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".DIF"));
}

io::Status readDistinctPairs(const QString &path, QSet<QByteArray> *pairs)
{
    QByteArray data;
    bool missing = false;
    if (io::Status s = io::readWholeFile(path, &data, &missing); !s && !missing)
        return s;
    for (const QByteArray &line : data.split('\n')) {
        const QList<QByteArray> names = line.trimmed().split('\t');
        if (names.size() == 2)
            pairs->insert(distinctKey(text::toCp949(QString::fromUtf8(names[0])),
                                      text::toCp949(QString::fromUtf8(names[1]))));
    }
    return io::Status::success();
}

io::Status addDistinctPair(const QString &path, const QByteArray &plainName, const QByteArray &otherPlainName)
{
    QSet<QByteArray> pairs;
    if (io::Status s = readDistinctPairs(path, &pairs); !s)
        return s;
    pairs.insert(distinctKey(plainName, otherPlainName));
    QList<QByteArray> sorted(pairs.begin(), pairs.end());
    std::sort(sorted.begin(), sorted.end());
    QByteArray out;
    for (const QByteArray &pair : sorted) {
        const qsizetype tab = pair.indexOf('\t');
        out += text::fromCp949(pair.left(tab)).toUtf8() + '\t' + text::fromCp949(pair.mid(tab + 1)).toUtf8()
            + "\r\n";
    }
    return io::writeFileAtomically(path, out);
}

} // namespace vexal::duplicates
