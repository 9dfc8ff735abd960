#include "search/RoadAddressTable.h"

#include "io/Thread.h"
#include "search/ZipCode.h"
#include "text/Cp949.h"

#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace vexal::search {

const QString kRoadAddressFileName = QStringLiteral("Addresses.DBZ");

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// "152", "152-1", "152-": a building or lot number as typed.
bool isNumberToken(const QString &token)
{
    if (token.isEmpty() || !isDigit(token.at(0)))
        return false;
    bool dash = false;
    for (QChar c : token) {
        if (c == u'-') {
            if (dash)
                return false;
            dash = true;
        } else if (!isDigit(c)) {
            return false;
        }
    }
    return true;
}

bool isAllDigits(const QString &token)
{
    return !token.isEmpty() && std::all_of(token.begin(), token.end(), isDigit);
}

quint32 power10(int k)
{
    quint32 p = 1;
    while (k-- > 0)
        p *= 10;
    return p;
}

int digitCount(quint32 n)
{
    int d = 1;
    while (n >= 10) {
        n /= 10;
        ++d;
    }
    return d;
}

// Whether `n` written in decimal begins with the typed digits (value `typed`, `k` digits).
bool startsWithDigits(quint32 n, quint32 typed, int k)
{
    const int m = digitCount(n);
    return m >= k && n / power10(m - k) == typed;
}

// A number as typed: the main number, and the sub number after a dash.
struct TypedNumber {
    bool given = false;
    quint32 main = 0;
    int mainDigits = 0;
    bool subGiven = false; // a dash was typed
    quint32 sub = 0;
    int subDigits = 0;

    // The main number begins with what was typed; once a dash is typed the main number is
    // whole and the sub number begins with what follows.
    bool matches(quint32 rowMain, quint32 rowSub) const
    {
        if (!given)
            return true;
        if (!subGiven)
            return startsWithDigits(rowMain, main, mainDigits);
        if (rowMain != main)
            return false;
        // "152-": some sub number follows.
        return rowSub != 0 && (subDigits == 0 || startsWithDigits(rowSub, sub, subDigits));
    }
};

TypedNumber typedNumber(const QString &token)
{
    TypedNumber n;
    n.given = true;
    const qsizetype dash = token.indexOf(u'-');
    const QString main = dash < 0 ? token : token.left(dash);
    n.main = main.left(9).toUInt();
    n.mainDigits = static_cast<int>(qMin<qsizetype>(main.size(), 9));
    if (dash >= 0) {
        n.subGiven = true;
        const QString sub = token.mid(dash + 1).left(9);
        n.sub = sub.toUInt();
        n.subDigits = static_cast<int>(sub.size());
    }
    return n;
}

void appendPart(QString &out, const QString &part)
{
    if (part.isEmpty())
        return;
    if (!out.isEmpty())
        out += u' ';
    out += part;
}

QString numberText(quint32 main, quint32 sub)
{
    return sub ? QStringLiteral("%1-%2").arg(main).arg(sub) : QString::number(main);
}

// The provinces as people write them besides their names in the files: "서울시" for
// 서울특별시, "세종시", "제주도", "충북", and the former names of the provinces renamed
// (강원도, 전라북도). A word so written is found in the province's name too.
struct ProvinceSpelling {
    const char *typed;
    const char *name;
};
constexpr ProvinceSpelling kProvinceSpellings[] = {
    {"서울시", "서울특별시"},       {"부산시", "부산광역시"},     {"대구시", "대구광역시"},
    {"인천시", "인천광역시"},       {"광주시", "광주광역시"},     {"대전시", "대전광역시"},
    {"울산시", "울산광역시"},       {"세종시", "세종특별자치시"}, {"제주도", "제주특별자치도"},
    {"강원도", "강원특별자치도"},   {"강원특별자치도", "강원도"}, {"전라북도", "전북특별자치도"},
    {"전북특별자치도", "전라북도"}, {"전북", "전라북도"},         {"충북", "충청북도"},
    {"충남", "충청남도"},           {"전남", "전라남도"},         {"경북", "경상북도"},
    {"경남", "경상남도"},
};

} // namespace

QString writtenAddress(const RoadAddressEntry &entry, int maxBytes)
{
    QStringList extras;
    if (!entry.town.isEmpty())
        extras << entry.town;
    if (!entry.building.isEmpty())
        extras << entry.building;
    // Longest first: the town and the building, then the building alone, then none.
    while (!extras.isEmpty()) {
        const QString full =
            entry.roadAddress + QStringLiteral(" (") + extras.join(QStringLiteral(", ")) + u')';
        if (text::cp949Length(full) <= maxBytes)
            return full;
        extras.removeFirst();
    }
    // Even the address alone is too long: its leading words.
    return text::fromCp949(fitZipField(text::toCp949(entry.roadAddress), maxBytes + 1));
}

// One word of the typed text: the names it is found in, as bits by name number, and the
// number typed after it.
struct RoadAddressTable::Word {
    QByteArray text; // UTF-8; empty for a number typed on its own
    std::vector<quint64> bits;
    quint64 rows = 0;  // rows of those names
    quint32 names = 0; // names that hold it
    TypedNumber number;

    bool holds(quint32 id) const { return id < bits.size() * 64 && (bits[id >> 6] >> (id & 63)) & 1u; }
};

RoadAddressTable::RoadAddressTable(const QString &path) : m_path(path), m_file(path)
{ }

io::Status RoadAddressTable::open()
{
    const auto broken = [this](const QString &why) {
        m_file.close();
        m_map = nullptr;
        return io::Status::failure(QStringLiteral("%1: %2").arg(m_path, why));
    };
    if (!m_file.open(QIODevice::ReadOnly))
        return io::Status::failure(QStringLiteral("%1: %2").arg(m_path, m_file.errorString()));
    const quint64 size = static_cast<quint64>(m_file.size());
    if (size < sizeof(RoadAddressHeader))
        return broken(QStringLiteral("도로명 주소 표가 아닙니다"));
    m_map = m_file.map(0, m_file.size());
    if (!m_map)
        return broken(m_file.errorString());
    RoadAddressHeader head;
    std::memcpy(&head, m_map, sizeof head);
    if (std::memcmp(head.magic, kRoadAddressMagic, 8) != 0)
        return broken(QStringLiteral("도로명 주소 표가 아닙니다"));
    // Every part lies inside the file, on a boundary of eight bytes.
    const auto fits = [size](quint64 at, quint64 bytes) {
        return at % 8 == 0 && at <= size && bytes <= size - at;
    };
    const quint64 names = quint64(head.nameCount) + 1;
    if (!fits(head.namesText, head.namesTextSize) || !fits(head.nameStarts, names * 4)
        || !fits(head.postingStarts, names * 4) || !fits(head.nameRows, quint64(head.nameCount) * 4)
        || !fits(head.rows, quint64(head.rowCount) * sizeof(RoadAddressRow))
        || !fits(head.codeOrder, quint64(head.rowCount) * 4))
        return broken(QStringLiteral("표가 잘렸거나 망가졌습니다"));
    m_postingStarts = reinterpret_cast<const quint32 *>(m_map + head.postingStarts);
    m_nameStarts = reinterpret_cast<const quint32 *>(m_map + head.nameStarts);
    m_nameRows = reinterpret_cast<const quint32 *>(m_map + head.nameRows);
    if (!fits(head.postings, quint64(m_postingStarts[head.nameCount]) * sizeof(RowRange))
        || m_nameStarts[head.nameCount] > head.namesTextSize)
        return broken(QStringLiteral("표가 잘렸거나 망가졌습니다"));
    m_rowCount = head.rowCount;
    m_nameCount = head.nameCount;
    m_namesText = reinterpret_cast<const char *>(m_map + head.namesText);
    m_namesTextSize = head.namesTextSize;
    m_postingsAt = head.postings;
    m_codeOrderAt = head.codeOrder;
    m_rowsAt = head.rows;
    return io::Status::success();
}

bool RoadAddressTable::readAt(quint64 offset, void *into, size_t bytes) const
{
    auto *at = static_cast<char *>(into);
    while (bytes > 0) {
        const ssize_t n = ::pread(m_file.handle(), at, bytes, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
        offset += static_cast<quint64>(n);
        bytes -= static_cast<size_t>(n);
    }
    return true;
}

bool RoadAddressTable::readRows(quint32 first, quint32 count, RoadAddressRow *into) const
{
    return readAt(m_rowsAt + quint64(first) * sizeof(RoadAddressRow), into,
                  size_t(count) * sizeof(RoadAddressRow));
}

RoadAddressRow RoadAddressTable::row(quint32 index) const
{
    RoadAddressRow r{};
    if (index < m_rowCount && !readRows(index, 1, &r))
        r = RoadAddressRow{};
    return r;
}

quint32 RoadAddressTable::codeOrderAt(quint32 k) const
{
    quint32 row = m_rowCount; // none
    readAt(m_codeOrderAt + quint64(k) * 4, &row, sizeof row);
    return row;
}

QByteArray RoadAddressTable::name(quint32 id) const
{
    if (id == 0 || id >= m_nameCount)
        return {};
    const quint32 start = m_nameStarts[id];
    const quint32 end = m_nameStarts[id + 1];
    if (start >= end || end > m_namesTextSize)
        return {};
    return QByteArray(m_namesText + start, end - start - 1); // without its '\n'
}

RoadAddressEntry RoadAddressTable::entry(quint32 index) const
{
    const RoadAddressRow r = row(index);
    const auto text = [this](quint32 id) { return QString::fromUtf8(name(id)); };
    RoadAddressEntry e;
    e.code = QStringLiteral("%1").arg(r.code(), 5, 10, QLatin1Char('0'));
    const QString sido = text(r.sido), sigungu = text(r.sigungu), eupmyeon = text(r.eupmyeon);
    appendPart(e.roadAddress, sido);
    appendPart(e.roadAddress, sigungu);
    appendPart(e.roadAddress, eupmyeon);
    appendPart(e.roadAddress, text(r.road));
    if (r.underground())
        appendPart(e.roadAddress, QStringLiteral("지하"));
    appendPart(e.roadAddress, numberText(r.buildingMain, r.buildingSub));
    e.town = text(r.dong);
    appendPart(e.lotAddress, sido);
    appendPart(e.lotAddress, sigungu);
    appendPart(e.lotAddress, eupmyeon);
    appendPart(e.lotAddress, e.town);
    appendPart(e.lotAddress, text(r.ri));
    if (r.lotMain)
        appendPart(e.lotAddress,
                   (r.mountain() ? QStringLiteral("산") : QString()) + numberText(r.lotMain, r.lotSub));
    e.building = text(r.building);
    return e;
}

// Marks every name that holds `needle` (besides those already marked): one pass of memmem over the packed
// names, which lie one to a line, so a match never runs across two.
void RoadAddressTable::markNames(const QByteArray &needle, std::vector<quint64> &bits, quint64 *rows,
                                 quint32 *names) const
{
    const char *at = m_namesText;
    const char *end = m_namesText + m_namesTextSize;
    const size_t length = static_cast<size_t>(needle.size());
    quint32 from = 0; // names before it hold no further match
    while (at < end) {
        const void *hit = memmem(at, static_cast<size_t>(end - at), needle.constData(), length);
        if (!hit)
            break;
        const quint32 offset = static_cast<quint32>(static_cast<const char *>(hit) - m_namesText);
        // The name that holds the match: the last that begins at or before it, searched for
        // from the name of the previous match on, in steps that double.
        quint32 low = from, step = 1;
        while (low + step <= m_nameCount && m_nameStarts[low + step] <= offset) {
            low += step;
            step *= 2;
        }
        const quint32 *next =
            std::upper_bound(m_nameStarts + low, m_nameStarts + qMin(low + step, m_nameCount) + 1, offset);
        const quint32 id = static_cast<quint32>(next - m_nameStarts) - 1;
        if (id >= m_nameCount)
            break;
        from = id + 1;
        const quint64 bit = quint64(1) << (id & 63);
        if (!(bits[id >> 6] & bit)) { // a name held by a second spelling counts once
            bits[id >> 6] |= bit;
            *rows += m_nameRows[id];
            ++*names;
        }
        at = m_namesText + m_nameStarts[id + 1]; // on with the next name
    }
}

bool RoadAddressTable::rowMatches(const RoadAddressRow &r, const std::vector<Word> &words, quint32 codeLow,
                                  quint32 codeHigh, bool underground) const
{
    if (underground && !r.underground())
        return false;
    if (r.code() < codeLow || r.code() >= codeHigh)
        return false;
    for (const Word &w : words) {
        if (w.text.isEmpty()) {
            if (!w.number.matches(r.buildingMain, r.buildingSub)
                && !(r.lotMain && w.number.matches(r.lotMain, r.lotSub)))
                return false;
            continue;
        }
        if (!w.number.given) {
            if (!(w.holds(r.road) || w.holds(r.building) || w.holds(r.dong) || w.holds(r.ri)
                  || w.holds(r.eupmyeon) || w.holds(r.sigungu) || w.holds(r.sido)))
                return false;
            continue;
        }
        const bool onRoad = w.holds(r.road) && w.number.matches(r.buildingMain, r.buildingSub);
        const bool onLot = r.lotMain && (w.holds(r.dong) || w.holds(r.ri) || w.holds(r.eupmyeon))
            && w.number.matches(r.lotMain, r.lotSub);
        if (!onRoad && !onLot)
            return false;
    }
    return true;
}

std::vector<quint32> RoadAddressTable::find(const QString &typed, int limit) const
{
    std::vector<quint32> found;
    if (!isOpen() || limit <= 0 || m_rowCount == 0)
        return found;

    // The words: blanks and commas part them; a number right after a name ("테헤란로152")
    // is a word of its own.
    QString normal = typed.normalized(QString::NormalizationForm_C);
    normal.replace(u',', u' ');
    QStringList tokens;
    for (const QString &token : normal.split(u' ', Qt::SkipEmptyParts)) {
        qsizetype cut = token.size();
        while (cut > 0 && (isDigit(token.at(cut - 1)) || token.at(cut - 1) == u'-'))
            --cut;
        if (cut > 0 && cut < token.size() && isNumberToken(token.mid(cut))) {
            tokens << token.left(cut) << token.mid(cut);
        } else {
            tokens << token;
        }
    }

    std::vector<Word> words;
    QByteArray code;
    bool underground = false;
    const size_t bitWords = (size_t(m_nameCount) + 63) / 64;
    for (qsizetype t = 0; t < tokens.size(); ++t) {
        const QString &token = tokens.at(t);
        if (token == QStringLiteral("지하")) {
            underground = true;
            continue;
        }
        if (isNumberToken(token)) {
            if (t == 0 && isAllDigits(token) && token.size() <= 5) {
                code = token.toLatin1();
                continue;
            }
            if (!words.empty() && !words.back().number.given) {
                words.back().number = typedNumber(token);
                continue;
            }
            Word w;
            w.number = typedNumber(token);
            words.push_back(std::move(w));
            continue;
        }
        Word w;
        w.text = token.toUtf8();
        w.bits.assign(bitWords, 0);
        markNames(w.text, w.bits, &w.rows, &w.names);
        for (const ProvinceSpelling &spelling : kProvinceSpellings) {
            if (w.text == spelling.typed)
                markNames(QByteArray(spelling.name), w.bits, &w.rows, &w.names);
        }
        if (w.rows == 0)
            return found; // a word found nowhere: no row can hold it
        words.push_back(std::move(w));
    }

    // The narrowest word leads: only the rows of its names are looked at.
    const Word *lead = nullptr;
    for (const Word &w : words) {
        if (!w.text.isEmpty() && (!lead || w.rows < lead->rows))
            lead = &w;
    }
    // The code is five digits with its leading zeros: the typed ones are its start.
    const int codeDigits = static_cast<int>(code.size());
    const quint32 codeLow = code.isEmpty() ? 0 : code.toUInt() * power10(5 - codeDigits);
    const quint32 codeHigh =
        code.isEmpty() ? 0x20000u : (code.toUInt() + 1) * power10(5 - codeDigits); // above every code
    // A row that matches goes into `into`; false once it holds enough.
    const auto match = [&](const RoadAddressRow &r, quint32 index, std::vector<quint32> &into) {
        if (rowMatches(r, words, codeLow, codeHigh, underground))
            into.push_back(index);
        return into.size() < size_t(limit);
    };
    const auto take = [&](const RoadAddressRow &r, quint32 index) { return match(r, index, found); };
    // The rows [first, end), read in blocks into `block`, those that match into `into`; false
    // once enough are found (or a read failed).
    constexpr quint32 kBlock = 1024;
    const auto matchRows = [&](quint32 first, quint64 end, std::vector<RoadAddressRow> &block,
                               std::vector<quint32> &into) {
        while (first < end) {
            const quint32 count = static_cast<quint32>(qMin<quint64>(kBlock, end - first));
            if (!readRows(first, count, block.data()))
                return false;
            for (quint32 k = 0; k < count; ++k) {
                if (!match(block[k], first + k, into))
                    return false;
            }
            first += count;
        }
        return true;
    };
    std::vector<RoadAddressRow> block(kBlock);
    const auto takeRows = [&](quint32 first, quint64 end) { return matchRows(first, end, block, found); };

    // Every row in order, read on several threads in a large table: each reads its share and
    // keeps at most `limit` of its rows, and the shares' rows are joined in table order.
    const auto scanAll = [&] {
        const unsigned threads = m_rowCount < (1u << 20) ? 1u : io::workingThreads();
        std::vector<std::vector<quint32>> shares(threads);
        const auto scanShare = [&](size_t t) {
            std::vector<RoadAddressRow> rows(kBlock);
            matchRows(static_cast<quint32>(quint64(m_rowCount) * t / threads),
                      quint64(m_rowCount) * (t + 1) / threads, rows, shares[t]);
        };
        io::forEachOnThreads(threads, threads, scanShare);
        for (const std::vector<quint32> &share : shares) {
            for (quint32 index : share) {
                if (found.size() >= size_t(limit))
                    return;
                found.push_back(index);
            }
        }
    };

    bool byCode = false; // the rows found are listed by code
    if (!lead && !code.isEmpty()) {
        // The rows of the code in the order of their codes, found by halving.
        const auto codeAt = [this](quint32 at) { return row(codeOrderAt(at)).code(); };
        const auto firstAtLeast = [&](quint32 value) {
            quint32 begin = 0, count = m_rowCount;
            while (count > 0) {
                const quint32 half = count / 2;
                if (codeAt(begin + half) < value) {
                    begin += half + 1;
                    count -= half + 1;
                } else {
                    count = half;
                }
            }
            return begin;
        };
        const quint32 begin = firstAtLeast(codeLow);
        const quint32 end = firstAtLeast(codeHigh);
        // A code alone lists its first rows at once; with a number or 지하 beside it the rows
        // that match may be few, and each row in code order is a read of its own: where the
        // code holds many rows, the table read in order from the first comes cheaper.
        if ((words.empty() && !underground) || end - begin <= m_rowCount / 1024) {
            for (quint32 at = begin; at < end; ++at) {
                const quint32 index = codeOrderAt(at);
                if (index >= m_rowCount || !take(row(index), index))
                    break;
            }
            return found;
        }
        byCode = true;
    }
    if (!lead && words.empty() && !underground)
        return found;

    // Where the lead word is held by thousands of names, their ranges lie all over the table,
    // one read for each; the rows in order from the first come cheaper when the word is
    // common enough that the rows to list are found soon (a scan of about limit / share rows).
    // A word of fewer names may well be held in one part of the country only: its ranges.
    const quint64 scanRows = lead && lead->rows ? quint64(limit) * m_rowCount / lead->rows : m_rowCount;
    if (!lead || lead->rows > m_rowCount / 8
        || (lead->names > 4096 && scanRows < quint64(lead->names) * 100)) {
        scanAll();
        if (byCode) { // by code, then in table order
            std::vector<std::pair<quint32, quint32>> coded;
            for (quint32 index : found)
                coded.emplace_back(row(index).code(), index);
            std::sort(coded.begin(), coded.end());
            for (size_t at = 0; at < coded.size(); ++at)
                found[at] = coded[at].second;
        }
        return found;
    }

    // The ranges of the lead word's names, in table order, joined where they meet.
    std::vector<RowRange> ranges;
    for (size_t b = 0; b < lead->bits.size(); ++b) {
        for (quint64 bits = lead->bits[b]; bits; bits &= bits - 1) {
            const quint32 id = static_cast<quint32>(b * 64 + static_cast<size_t>(__builtin_ctzll(bits)));
            const quint32 from = m_postingStarts[id], to = m_postingStarts[id + 1];
            if (to <= from)
                continue;
            const size_t at = ranges.size();
            ranges.resize(at + (to - from));
            if (!readAt(m_postingsAt + quint64(from) * sizeof(RowRange), ranges.data() + at,
                        size_t(to - from) * sizeof(RowRange)))
                ranges.resize(at);
        }
    }
    std::sort(ranges.begin(), ranges.end(),
              [](const RowRange &a, const RowRange &b) { return a.first < b.first; });
    quint32 next = 0; // rows before it are done
    for (const RowRange &range : ranges) {
        const quint64 end = qMin<quint64>(quint64(range.first) + range.count, m_rowCount);
        const quint32 first = qMax(range.first, next);
        if (first < end && !takeRows(first, end))
            return found;
        next = static_cast<quint32>(qMax<quint64>(next, end));
    }
    return found;
}

} // namespace vexal::search
