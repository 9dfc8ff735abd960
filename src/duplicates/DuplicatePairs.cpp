#include "duplicates/DuplicatePairs.h"

#include "io/AtomicFile.h"
#include "io/RecordReader.h"
#include "text/Cp949.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace vexal::duplicates {
namespace {

constexpr int kScanBlock = 1024;

// One key of one record, by its hash; the kind of key is hashed in too.
struct KeyEntry {
    quint64 hash;
    quint32 index;
    quint32 kind;
};

quint64 keyHash(unsigned kind, const QByteArray &key)
{
    quint64 h = 1469598103934665603ULL ^ kind;
    for (const char c : key) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    return h;
}

struct Candidate {
    qint64 first;
    qint64 second;
    unsigned reasons;
};

struct RecordKeys {
    QByteArray numbers[2];
    QByteArray email;
    QByteArray name;
};

RecordKeys keysOf(const store::PersonRecord &record)
{
    return {{numberKey(store::plainField(record, store::Field::Phone)),
             numberKey(store::plainField(record, store::Field::HandPhone))},
            emailKey(store::plainField(record, store::Field::Email)),
            nameKey(store::plainField(record, store::Field::Name))};
}

// The reasons two records share, checked on the keys themselves.
unsigned sharedReasons(const RecordKeys &a, const RecordKeys &b)
{
    unsigned reasons = 0;
    for (const QByteArray &x : a.numbers) {
        for (const QByteArray &y : b.numbers) {
            if (!x.isEmpty() && x == y)
                reasons |= SameNumber;
        }
    }
    if (!a.email.isEmpty() && a.email == b.email)
        reasons |= SameEmail;
    if (!a.name.isEmpty() && a.name == b.name)
        reasons |= SameName;
    return reasons;
}

} // namespace

QByteArray numberKey(const QByteArray &plainNumber)
{
    QByteArray digits;
    for (const char c : plainNumber) {
        if (c >= '0' && c <= '9')
            digits += c;
    }
    return digits.size() >= kMinNumberDigits ? digits : QByteArray();
}

QByteArray emailKey(const QByteArray &plainEmail)
{
    const QByteArray email = plainEmail.trimmed().toLower();
    return email.indexOf('@') > 0 ? email : QByteArray();
}

QByteArray nameKey(const QByteArray &plainName)
{
    QByteArray name = plainName;
    // The book numbers a name it already holds: "김민준 (2)".
    if (name.endsWith(')')) {
        const qsizetype open = name.lastIndexOf('(');
        if (open >= 0 && open + 2 < name.size()) {
            bool digits = true;
            for (qsizetype i = open + 1; i + 1 < name.size(); ++i)
                digits = digits && name[i] >= '0' && name[i] <= '9';
            if (digits)
                name.truncate(open);
        }
    }
    // A space byte is never part of a CP949 double-byte character.
    name.replace(' ', QByteArray());
    return name;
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
    std::vector<KeyEntry> keys;
    {
        io::RecordReader reader(dbzPath, store::kRecordSize, kScanBlock);
        if (io::Status s = reader.open(); !s) {
            list.status = s;
            return list;
        }
        store::PersonRecord record;
        quint32 index = 0;
        qint64 count = 0;
        while (const char *data = reader.nextRecords(kScanBlock, &count)) {
            for (qint64 i = 0; i < count; ++i, ++index) {
                std::memcpy(&record, data + i * store::kRecordSize, sizeof record);
                const RecordKeys k = keysOf(record);
                for (const QByteArray &number : k.numbers) {
                    if (!number.isEmpty())
                        keys.push_back({keyHash(SameNumber, number), index, SameNumber});
                }
                if (!k.email.isEmpty())
                    keys.push_back({keyHash(SameEmail, k.email), index, SameEmail});
                if (!k.name.isEmpty())
                    keys.push_back({keyHash(SameName, k.name), index, SameName});
            }
            if (pump)
                (*pump)();
        }
        if (!reader.status()) {
            list.status = reader.status();
            return list;
        }
    }

    std::sort(keys.begin(), keys.end(), [](const KeyEntry &a, const KeyEntry &b) {
        return a.hash != b.hash ? a.hash < b.hash : (a.kind != b.kind ? a.kind < b.kind : a.index < b.index);
    });
    std::vector<Candidate> candidates;
    for (size_t start = 0; start < keys.size();) {
        size_t end = start + 1;
        while (end < keys.size() && keys[end].hash == keys[start].hash && keys[end].kind == keys[start].kind)
            ++end;
        for (size_t k = start + 1; k < end; ++k) {
            if (keys[k].index != keys[start].index)
                candidates.push_back({keys[start].index, keys[k].index, keys[start].kind});
        }
        start = end;
    }
    std::vector<KeyEntry>().swap(keys);
    std::sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    });

    // Each candidate checked on the records themselves (two keys may share a hash).
    io::RecordReader first(dbzPath, store::kRecordSize, 1);
    io::RecordReader second(dbzPath, store::kRecordSize, 1);
    if (io::Status s = first.open(); !s) {
        list.status = s;
        return list;
    }
    if (io::Status s = second.open(); !s) {
        list.status = s;
        return list;
    }
    auto readAt = [](io::RecordReader &reader, qint64 index, store::PersonRecord *record) {
        if (io::Status s = reader.seekRecord(index); !s)
            return s;
        const char *data = reader.next();
        if (!data)
            return reader.status() ? io::Status::fileChanged(QStringLiteral("the book became shorter"))
                                   : reader.status();
        std::memcpy(record, data, sizeof *record);
        return io::Status::success();
    };
    store::PersonRecord a;
    store::PersonRecord b;
    qint64 readFirst = -1;
    RecordKeys aKeys;
    for (size_t i = 0; i < candidates.size();) {
        const Candidate c = candidates[i];
        size_t next = i;
        while (next < candidates.size() && candidates[next].first == c.first
               && candidates[next].second == c.second)
            ++next;
        i = next;
        if (c.first != readFirst) {
            if (io::Status s = readAt(first, c.first, &a); !s) {
                list.status = s;
                list.pairs.clear();
                return list;
            }
            readFirst = c.first;
            aKeys = keysOf(a);
        }
        if (io::Status s = readAt(second, c.second, &b); !s) {
            list.status = s;
            list.pairs.clear();
            return list;
        }
        const unsigned reasons = sharedReasons(aKeys, keysOf(b));
        if (reasons == 0)
            continue;
        const QByteArray aName = store::plainField(a, store::Field::Name);
        const QByteArray bName = store::plainField(b, store::Field::Name);
        if (distinct.contains(distinctKey(aName, bName)))
            continue;
        list.pairs.push_back({c.first, c.second, text::fromCp949(aName), text::fromCp949(bName), reasons});
        if (pump)
            (*pump)();
    }
    return list;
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
