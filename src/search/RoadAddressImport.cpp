#include "search/RoadAddressImport.h"

#include "io/AtomicFile.h"
#include "io/FileSystem.h"
#include "io/Memory.h"
#include "io/Thread.h"
#include "text/Cp949.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <numeric>
#include <thread>
#include <tuple>
#include <vector>
#include <zip.h>

namespace vexal::search {

namespace {

constexpr int kRoadNameAddressColumns = 24;
constexpr qint64 kReadBlock = 4 << 20;

// Where the UTF-8 of [from, to) ends, after its last whole character; nullptr where a byte
// cannot be UTF-8. A character cut by `to` is left for a later look.
const char *utf8Through(const char *from, const char *to)
{
    const auto *p = reinterpret_cast<const unsigned char *>(from);
    const auto *end = reinterpret_cast<const unsigned char *>(to);
    while (p < end) {
        if (quint64 word; end - p >= 8 && (std::memcpy(&word, p, 8), (word & 0x8080808080808080ull) == 0)) {
            p += 8; // eight bytes of ASCII
            continue;
        }
        if (*p < 0x80) {
            ++p;
            continue;
        }
        int more;
        if ((*p & 0xE0) == 0xC0 && *p >= 0xC2)
            more = 1;
        else if ((*p & 0xF0) == 0xE0)
            more = 2;
        else if ((*p & 0xF8) == 0xF0 && *p <= 0xF4)
            more = 3;
        else
            return nullptr;
        if (end - p <= more)
            break;
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return nullptr;
        }
        p += more + 1;
    }
    return reinterpret_cast<const char *>(p);
}

bool isUtf8(const QByteArray &bytes)
{
    const char *end = bytes.constData() + bytes.size();
    return utf8Through(bytes.constData(), end) == end;
}

QList<QByteArray> splitColumns(const QByteArray &line)
{
    QList<QByteArray> values = line.split('|');
    for (QByteArray &v : values)
        v = v.trimmed();
    return values;
}

bool endsWithAny(const QByteArray &name, std::initializer_list<const char *> endings)
{
    for (const char *e : endings) {
        if (name.endsWith(e))
            return true;
    }
    return false;
}

} // namespace

QString layoutsReadText()
{
    return QStringLiteral(
        "읽을 수 있는 파일은 juso.go.kr의 도로명주소 파일(도로명주소 한글: 머리 행 없이 열 24개)과 "
        "epost.kr의 우편번호 파일(우편번호 DB: 첫 행이 우편번호, 시도, 시군구, 도로명 등 열 이름을 적은 "
        "머리 행)입니다. 시도마다 한 파일씩, 텍스트 파일 그대로나 zip 파일로 읽습니다");
}

AddressColumns addressColumns(const QByteArray &firstLine)
{
    AddressColumns c;
    const QList<QByteArray> values = splitColumns(firstLine);
    c.count = static_cast<int>(values.size());
    if (values.contains(QByteArray("우편번호")) && values.contains(QByteArray("도로명"))) {
        const auto at = [&values](const char *name) {
            return static_cast<int>(values.indexOf(QByteArray(name)));
        };
        c.layout = AddressLayout::PostalCode;
        c.code = at("우편번호");
        c.sido = at("시도");
        c.sigungu = at("시군구");
        c.eupmyeon = at("읍면");
        c.road = at("도로명");
        c.underground = at("지하여부");
        c.buildingMain = at("건물번호본번");
        c.buildingSub = at("건물번호부번");
        c.building = at("시군구용건물명");
        c.otherBuilding = at("다량배달처명");
        c.town = at("법정동명");
        c.ri = at("리명");
        c.mountain = at("산여부");
        c.lotMain = at("지번본번");
        c.lotSub = at("지번부번");
        QStringList missing;
        const std::pair<int, const char *> needed[] = {{c.sido, "시도"},
                                                       {c.sigungu, "시군구"},
                                                       {c.eupmyeon, "읍면"},
                                                       {c.underground, "지하여부"},
                                                       {c.buildingMain, "건물번호본번"},
                                                       {c.buildingSub, "건물번호부번"},
                                                       {c.building, "시군구용건물명"},
                                                       {c.town, "법정동명"},
                                                       {c.ri, "리명"},
                                                       {c.mountain, "산여부"},
                                                       {c.lotMain, "지번본번"},
                                                       {c.lotSub, "지번부번"}};
        for (const auto &[column, name] : needed) {
            if (column < 0)
                missing << QString::fromUtf8(name);
        }
        if (!missing.isEmpty()) {
            c.layout = AddressLayout::Unknown;
            c.problem = QStringLiteral("머리 행에 %1 열이 없습니다. %2")
                            .arg(missing.join(QStringLiteral(", ")), layoutsReadText());
        }
        return c;
    }
    if (c.count == kRoadNameAddressColumns) {
        c.layout = AddressLayout::RoadNameAddress;
        c.sido = 2;
        c.sigungu = 3;
        c.town = 4;
        c.ri = 5;
        c.mountain = 6;
        c.lotMain = 7;
        c.lotSub = 8;
        c.road = 10;
        c.underground = 11;
        c.buildingMain = 12;
        c.buildingSub = 13;
        c.code = 16;
        c.building = 22;      // 시군구용건물명
        c.otherBuilding = 21; // 건축물대장건물명
        return c;
    }
    c.problem =
        QStringLiteral("첫 행이 머리 행이 아니고 열이 %1개입니다. %2").arg(c.count).arg(layoutsReadText());
    return c;
}

namespace {

// A column of a line, where it lies in the file's bytes.
struct Column {
    const char *at = nullptr;
    int size = 0;
    bool is(char c) const { return size == 1 && *at == c; }
};

// Up to this many columns are split; a line with more is a bad row anyway.
constexpr int kMaxColumns = 40;

// Splits [line, end) at '|', each column without the blanks around it. Returns the count.
int splitLine(const char *line, const char *end, Column *columns)
{
    int count = 0;
    for (const char *at = line;;) {
        const char *bar = static_cast<const char *>(std::memchr(at, '|', static_cast<size_t>(end - at)));
        const char *stop = bar ? bar : end;
        if (count < kMaxColumns) {
            const char *b = at, *e = stop;
            while (b < e && (*b == ' ' || *b == '\t'))
                ++b;
            while (e > b && (e[-1] == ' ' || e[-1] == '\t'))
                --e;
            columns[count] = {b, static_cast<int>(e - b)};
        }
        ++count;
        if (!bar)
            return count;
        at = bar + 1;
    }
}

// A number column: empty is 0; anything but digits, or more than a row holds, fails.
bool numberColumn(const Column &c, quint16 *out)
{
    quint32 n = 0;
    for (int i = 0; i < c.size; ++i) {
        if (c.at[i] < '0' || c.at[i] > '9' || i >= 6)
            return false;
        n = n * 10 + static_cast<quint32>(c.at[i] - '0');
    }
    if (n > 0xFFFF)
        return false;
    *out = static_cast<quint16>(n);
    return true;
}

// The names of a run of lines, numbered as they come: a name is looked up by its bytes in the
// file, so that each distinct name of the run is converted from CP949 only once. Number 0 is
// the empty name.
class PartNames {
public:
    explicit PartNames(bool cp949) : m_cp949(cp949)
    {
        m_names.emplace_back();
        m_eupMyeon.push_back(false);
    }

    QString decoded(const Column &c) const
    {
        const QByteArray bytes(c.at, c.size);
        return m_cp949 ? text::fromCp949(bytes) : QString::fromUtf8(bytes);
    }

    // `slot` is the column's place in the line: a column often repeats the line above it
    // (the province and district always, the road and town mostly), which is tried first.
    quint32 id(int slot, const Column &c)
    {
        if (c.size == 0)
            return 0;
        Last &last = m_last[static_cast<size_t>(slot) % m_last.size()];
        if (last.size == c.size && std::memcmp(last.at, c.at, static_cast<size_t>(c.size)) == 0)
            return last.id;
        const quint32 n = lookUp(c);
        last = {c.at, c.size, n};
        return n;
    }

    bool isEupMyeon(quint32 id) const { return m_eupMyeon[id]; }

    // The names in UTF-8, by their numbers; the look-ups into the file's bytes are forgotten.
    std::vector<QByteArray> takeNames()
    {
        m_slots = {};
        m_last.fill(Last());
        return std::move(m_names);
    }

private:
    // The names by their bytes: open addressing in a table of twice as many slots.
    quint32 lookUp(const Column &c)
    {
        const quint64 hash = hashOf(c);
        if (m_slots.empty() || m_names.size() * 2 >= m_slots.size())
            grow();
        const size_t mask = m_slots.size() - 1;
        for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
            Slot &slot = m_slots[i];
            if (!slot.at) {
                const QByteArray bytes(c.at, c.size);
                const quint32 n = static_cast<quint32>(m_names.size());
                m_names.push_back(m_cp949 ? text::utf8FromCp949(bytes) : bytes);
                m_eupMyeon.push_back(endsWithAny(m_names.back(), {"읍", "면"}));
                slot = {c.at, c.size, n, hash};
                return n;
            }
            if (slot.hash == hash && slot.size == c.size
                && std::memcmp(slot.at, c.at, static_cast<size_t>(c.size)) == 0)
                return slot.id;
        }
    }

    static quint64 hashOf(const Column &c)
    {
        quint64 h = 1469598103934665603ull; // FNV-1a
        for (int i = 0; i < c.size; ++i)
            h = (h ^ static_cast<unsigned char>(c.at[i])) * 1099511628211ull;
        return h ^ (h >> 29);
    }

    void grow()
    {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(old.empty() ? 4096 : old.size() * 2, Slot());
        const size_t mask = m_slots.size() - 1;
        for (const Slot &slot : old) {
            if (!slot.at)
                continue;
            size_t i = static_cast<size_t>(slot.hash) & mask;
            while (m_slots[i].at)
                i = (i + 1) & mask;
            m_slots[i] = slot;
        }
    }

    struct Last {
        const char *at = nullptr;
        int size = -1;
        quint32 id = 0;
    };
    std::array<Last, kMaxColumns> m_last;
    bool m_cp949 = false;
    struct Slot {
        const char *at = nullptr;
        int size = 0;
        quint32 id = 0;
        quint64 hash = 0;
    };
    std::vector<Slot> m_slots;
    std::vector<QByteArray> m_names;
    std::vector<bool> m_eupMyeon;
};

// One line made into a row; false with `problem` said when it is a bad row.
bool parseLine(const Column *v, int count, const AddressColumns &c, PartNames &names, RoadAddressRow *row,
               QString *problem)
{
    if (count != c.count) {
        *problem = QStringLiteral("열이 %2개가 아니라 %1개입니다").arg(count).arg(c.count);
        return false;
    }
    const auto at = [v](int column) { return column >= 0 ? v[column] : Column(); };
    RoadAddressRow r{};
    const Column code = at(c.code);
    quint32 codeValue = 0;
    bool codeOk = code.size == 5;
    for (int i = 0; codeOk && i < 5; ++i) {
        codeOk = code.at[i] >= '0' && code.at[i] <= '9';
        codeValue = codeValue * 10 + static_cast<quint32>(code.at[i] - '0');
    }
    if (!codeOk) {
        *problem = QStringLiteral("우편번호 \"%1\"이(가) 다섯 자리 숫자가 아닙니다").arg(names.decoded(code));
        return false;
    }
    if (!numberColumn(at(c.buildingMain), &r.buildingMain) || r.buildingMain == 0
        || !numberColumn(at(c.buildingSub), &r.buildingSub)) {
        *problem = QStringLiteral("건물번호 \"%1-%2\"이(가) 숫자가 아닙니다")
                       .arg(names.decoded(at(c.buildingMain)), names.decoded(at(c.buildingSub)));
        return false;
    }
    if (!numberColumn(at(c.lotMain), &r.lotMain) || !numberColumn(at(c.lotSub), &r.lotSub)) {
        *problem = QStringLiteral("지번 \"%1-%2\"이(가) 숫자가 아닙니다")
                       .arg(names.decoded(at(c.lotMain)), names.decoded(at(c.lotSub)));
        return false;
    }
    r.sido = names.id(c.sido, at(c.sido));
    r.road = names.id(c.road, at(c.road));
    if (r.sido == 0 || r.road == 0) {
        *problem = r.sido == 0 ? QStringLiteral("시도가 없습니다") : QStringLiteral("도로명이 없습니다");
        return false;
    }
    r.sigungu = names.id(c.sigungu, at(c.sigungu));
    r.eupmyeon = names.id(c.eupmyeon, at(c.eupmyeon));
    r.dong = names.id(c.town, at(c.town));
    r.ri = names.id(c.ri, at(c.ri));
    // The 읍 or 면 belongs in the road-name address, the 동 in its brackets; a file names the
    // 읍 or 면 once as the town (road-name files) or twice (postal code files).
    if (r.eupmyeon == 0 && names.isEupMyeon(r.dong))
        r.eupmyeon = r.dong;
    if (r.dong == r.eupmyeon)
        r.dong = 0;
    r.building = names.id(c.building, at(c.building));
    if (r.building == 0)
        r.building = names.id(c.otherBuilding, at(c.otherBuilding));
    r.codeAndFlags = codeValue | (at(c.underground).is('1') ? RoadAddressRow::kUnderground : 0)
        | (at(c.mountain).is('1') ? RoadAddressRow::kMountain : 0);
    *row = r;
    return true;
}

template <typename T> qint64 byteSize(const std::vector<T> &items)
{
    return static_cast<qint64>(items.size() * sizeof(T));
}

qint64 paddedTo8(qint64 size)
{
    return (size + 7) / 8 * 8;
}

// Writes the parts of a table one after another, each begun on a multiple of eight bytes.
class TableWriter {
public:
    explicit TableWriter(io::AtomicFile &file) : m_file(file) { }

    io::Status write(const char *data, qint64 size)
    {
        if (!m_status)
            return m_status;
        static const char zeros[8] = {};
        if (const qint64 pad = paddedTo8(m_written) - m_written; pad > 0)
            m_status = m_file.write(zeros, pad);
        if (m_status)
            m_status = m_file.write(data, size);
        m_written = paddedTo8(m_written) + size;
        return m_status;
    }
    template <typename T> io::Status write(const std::vector<T> &items)
    {
        return write(reinterpret_cast<const char *>(items.data()), byteSize(items));
    }

private:
    io::AtomicFile &m_file;
    io::Status m_status = io::Status::success();
    qint64 m_written = 0;
};

// The order of the table's rows: province, district, road, ground, building number, then town
// and lot number. Every field takes part, so only rows alike in every byte are equal.
auto rowKey(const RoadAddressRow &r)
{
    return std::make_tuple(r.sido, r.sigungu, r.road, r.underground(), r.buildingMain, r.buildingSub,
                           r.eupmyeon, r.dong, r.ri, r.lotMain, r.lotSub, r.mountain(), r.building, r.code());
}

bool rowBefore(const RoadAddressRow &a, const RoadAddressRow &b)
{
    return rowKey(a) < rowKey(b);
}

// Sorts rows whose names are numbered in byte order, below `nameCount`.
void sortRows(std::vector<RoadAddressRow> &rows, size_t nameCount)
{
    // The leading parts of the order packed into one number, so that most comparisons are one:
    // the province, district and road numbered densely among their kind, the ground and the
    // building number. Rows alike in all of them are ordered by the whole key.
    const auto denseOf = [&rows, nameCount](quint32 RoadAddressRow::*field) {
        std::vector<quint32> dense(nameCount, 0);
        for (const RoadAddressRow &r : rows)
            dense[r.*field] = 1;
        quint32 next = 0;
        for (quint32 &d : dense)
            d = d ? next++ : 0;
        return std::make_pair(std::move(dense), next);
    };
    const auto [sidoRank, sidos] = denseOf(&RoadAddressRow::sido);
    const auto [sigunguRank, sigungus] = denseOf(&RoadAddressRow::sigungu);
    const auto [roadRank, roads] = denseOf(&RoadAddressRow::road);
    if (sidos > (1u << 6) || sigungus > (1u << 12) || roads > (1u << 22)) {
        std::sort(rows.begin(), rows.end(), rowBefore);
        return;
    }
    struct Keyed {
        quint64 lead;
        quint32 index;
    };
    std::vector<Keyed> keyed(rows.size());
    for (quint32 i = 0; i < rows.size(); ++i) {
        const RoadAddressRow &r = rows[i];
        keyed[i] = {(quint64(sidoRank[r.sido]) << 58) | (quint64(sigunguRank[r.sigungu]) << 46)
                        | (quint64(roadRank[r.road]) << 24) | (quint64(r.underground()) << 23)
                        | (quint64(r.buildingMain) << 7),
                    i};
    }
    std::sort(keyed.begin(), keyed.end(), [&rows](const Keyed &a, const Keyed &b) {
        if (a.lead != b.lead)
            return a.lead < b.lead;
        return rowBefore(rows[a.index], rows[b.index]);
    });
    std::vector<RoadAddressRow> sorted;
    sorted.reserve(rows.size());
    for (const Keyed &k : keyed)
        sorted.push_back(rows[k.index]);
    rows = std::move(sorted);
}

// Each name's rows, as ranges of neighbouring rows, all names' ranges in one array.
struct Postings {
    std::vector<quint32> starts; // where each name's ranges begin, and where the last ends
    std::vector<quint32> rows;   // how many rows each name has
    std::vector<RowRange> ranges;
};

Postings postingsOf(const std::vector<RoadAddressRow> &rows, size_t nameCount)
{
    // A first pass counts the ranges, a second puts them in place. `lastEnd` is where the last
    // range of each name ends (0: none yet).
    Postings p;
    std::vector<quint32> lastEnd(nameCount, 0), rangeCount(nameCount, 0);
    p.rows.assign(nameCount, 0);
    for (quint32 i = 0; i < rows.size(); ++i) {
        const RoadAddressRow &r = rows[i];
        for (quint32 name : {r.sido, r.sigungu, r.eupmyeon, r.dong, r.ri, r.road, r.building}) {
            if (name == 0 || lastEnd[name] == i + 1)
                continue; // no name, or this row is in already (two fields of one name)
            ++p.rows[name];
            if (lastEnd[name] == 0 || lastEnd[name] != i)
                ++rangeCount[name];
            lastEnd[name] = i + 1;
        }
    }
    p.starts.assign(nameCount + 1, 0);
    for (size_t n = 0; n < nameCount; ++n)
        p.starts[n + 1] = p.starts[n] + rangeCount[n];
    p.ranges.resize(p.starts[nameCount]);
    std::vector<quint32> cursor(p.starts.begin(), p.starts.end() - 1);
    std::fill(lastEnd.begin(), lastEnd.end(), 0);
    for (quint32 i = 0; i < rows.size(); ++i) {
        const RoadAddressRow &r = rows[i];
        for (quint32 name : {r.sido, r.sigungu, r.eupmyeon, r.dong, r.ri, r.road, r.building}) {
            if (name == 0 || lastEnd[name] == i + 1)
                continue;
            if (lastEnd[name] != 0 && lastEnd[name] == i)
                ++p.ranges[cursor[name] - 1].count;
            else
                p.ranges[cursor[name]++] = {i, 1};
            lastEnd[name] = i + 1;
        }
    }
    return p;
}

// The rows in the order of their codes, rows of one code in table order.
std::vector<quint32> codeOrderOf(const std::vector<RoadAddressRow> &rows)
{
    std::vector<quint64> codeKeys(rows.size());
    for (quint32 i = 0; i < rows.size(); ++i)
        codeKeys[i] = (quint64(rows[i].code()) << 32) | i;
    std::sort(codeKeys.begin(), codeKeys.end());
    std::vector<quint32> byCode(rows.size());
    for (size_t i = 0; i < codeKeys.size(); ++i)
        byCode[i] = static_cast<quint32>(codeKeys[i]);
    return byCode;
}

// The names in byte order, each once: their text, each followed by '\n', and where each begins
// in it (and where the last ends).
struct PackedNames {
    QByteArray text;
    std::vector<quint32> starts;
};

PackedNames packNames(const std::vector<const QByteArray *> &names)
{
    PackedNames packed;
    qsizetype textSize = 0;
    for (const QByteArray *name : names)
        textSize += name->size() + 1;
    packed.text.reserve(textSize);
    packed.starts.reserve(names.size() + 1);
    for (const QByteArray *name : names) {
        packed.starts.push_back(static_cast<quint32>(packed.text.size()));
        packed.text.append(*name);
        packed.text.append('\n');
    }
    packed.starts.push_back(static_cast<quint32>(packed.text.size()));
    return packed;
}

// Writes the table to `file`, part after part, from its names and its rows sorted and each
// once. The postings and the code order are made on threads of their own while the names and
// the rows are written, which is why they come last in the file.
io::Status writeTable(io::AtomicFile &file, const PackedNames &names, const std::vector<RoadAddressRow> &rows)
{
    const size_t nameCount = names.starts.size() - 1;
    const bool large = rows.size() >= 100000; // a small table is made on this thread alone
    Postings postings;
    std::vector<quint32> byCode;
    std::thread posting, coding;
    if (large) {
        posting = std::thread([&] { postings = postingsOf(rows, nameCount); });
        coding = std::thread([&] { byCode = codeOrderOf(rows); });
    }

    // Where each part begins is known from the sizes (the postings' own size is not needed),
    // so the head goes first and the parts follow it straight to the file.
    RoadAddressHeader head{};
    std::memcpy(head.magic, kRoadAddressMagic, 8);
    head.rowCount = static_cast<quint32>(rows.size());
    head.nameCount = static_cast<quint32>(nameCount);
    head.namesText = sizeof head;
    head.namesTextSize = static_cast<quint64>(names.text.size());
    head.nameStarts = paddedTo8(head.namesText + head.namesTextSize);
    head.rows = paddedTo8(head.nameStarts + byteSize(names.starts));
    head.codeOrder = paddedTo8(head.rows + byteSize(rows));
    head.postingStarts = paddedTo8(head.codeOrder + static_cast<qint64>(rows.size() * sizeof(quint32)));
    head.nameRows = paddedTo8(head.postingStarts + qint64((nameCount + 1) * sizeof(quint32)));
    head.postings = paddedTo8(head.nameRows + qint64(nameCount * sizeof(quint32)));

    TableWriter out(file);
    out.write(reinterpret_cast<const char *>(&head), sizeof head);
    out.write(names.text.constData(), names.text.size());
    out.write(names.starts);
    out.write(rows);
    if (large) {
        coding.join();
        posting.join();
    } else {
        postings = postingsOf(rows, nameCount);
        byCode = codeOrderOf(rows);
    }
    out.write(byCode);
    out.write(postings.starts);
    out.write(postings.rows);
    return out.write(postings.ranges);
}

// One file to read: a text file, or a .txt file inside a zip file.
struct Source {
    QString label; // for messages: the file, or "zip file: entry"
    QString path;  // the file itself
    qint64 index;  // the entry in the zip file, or -1
    qint64 size;   // bytes to read
};

QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

struct ZipCloser {
    void operator()(zip_t *z) const { zip_discard(z); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

io::Status openZip(const QString &path, ZipHandle *handle)
{
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!z)
        return io::Status::failure(
            QStringLiteral("%1: zip 파일을 열 수 없습니다: %2").arg(path, zipErrorText(error)));
    handle->reset(z);
    return io::Status::success();
}

bool looksLikeZip(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray("PK\x03\x04", 4);
}

io::Status listSources(const QStringList &inputs, std::vector<Source> *sources)
{
    for (const QString &path : inputs) {
        // A device or a pipe could be read without end.
        if (const QFileInfo info(path); info.exists() && !info.isFile())
            return io::Status::failure(
                QStringLiteral("%1: %2").arg(path, io::errorText(io::kNotRegularFile)));
        if (!looksLikeZip(path)) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                return io::Status::failure(QStringLiteral("%1: %2").arg(path, f.errorString()));
            sources->push_back({path, path, -1, f.size()});
            continue;
        }
        ZipHandle zip;
        if (io::Status s = openZip(path, &zip); !s)
            return s;
        const zip_int64_t entries = zip_get_num_entries(zip.get(), 0);
        for (zip_int64_t i = 0; i < entries; ++i) {
            zip_stat_t st;
            if (zip_stat_index(zip.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st) != 0)
                return io::Status::failure(QStringLiteral("%1: zip 파일의 목록을 읽을 수 없습니다: %2")
                                               .arg(path, QString::fromUtf8(zip_strerror(zip.get()))));
            const QByteArray raw(st.name);
            if (!raw.toLower().endsWith(".txt"))
                continue; // the layout descriptions and the like beside the data
            const QString name = isUtf8(raw) ? QString::fromUtf8(raw) : text::fromCp949(raw);
            sources->push_back({path + QStringLiteral(": ") + name, path, i, static_cast<qint64>(st.size)});
        }
    }
    return io::Status::success();
}

// Reads a source into `into`, which holds the `source.size` bytes it says it has and is never
// moved, so that its lines can be made into rows while the rest is read. `filled` is how many
// bytes came; `onBlock` is told of every block read once `filled` counts it, and may cancel.
io::Status readSource(const Source &source, char *into, const std::function<bool(qint64)> &onBlock,
                      bool *cancelled, qint64 *filled)
{
    *filled = 0;
    const auto take = [&](qint64 n) {
        *filled += n;
        *cancelled = !onBlock(n);
        return !*cancelled;
    };
    const auto blockSize = [&] { return static_cast<quint64>(std::min(kReadBlock, source.size - *filled)); };
    if (source.index < 0) {
        QFile f(source.path);
        if (!f.open(QIODevice::ReadOnly))
            return io::Status::failure(QStringLiteral("%1: %2").arg(source.label, f.errorString()));
        while (*filled < source.size) { // what was added while it is read waits for another import
            const qint64 n = f.read(into + *filled, static_cast<qint64>(blockSize()));
            if (n < 0)
                return io::Status::failure(QStringLiteral("%1: %2").arg(source.label, f.errorString()));
            if (n == 0 || !take(n))
                break;
        }
        return io::Status::success();
    }
    ZipHandle zip;
    if (io::Status s = openZip(source.path, &zip); !s)
        return s;
    zip_file_t *file = zip_fopen_index(zip.get(), static_cast<zip_uint64_t>(source.index), 0);
    if (!file)
        return io::Status::failure(QStringLiteral("%1: zip 파일에서 꺼낼 수 없습니다: %2")
                                       .arg(source.label, QString::fromUtf8(zip_strerror(zip.get()))));
    bool damaged = false;
    for (;;) {
        // One byte more than the entry says it holds is asked for at its end: none may come.
        char beyond;
        const bool atEnd = *filled == source.size;
        const zip_int64_t n =
            atEnd ? zip_fread(file, &beyond, 1) : zip_fread(file, into + *filled, blockSize());
        if (n < 0) {
            const QString why = QString::fromUtf8(zip_file_strerror(file));
            zip_fclose(file);
            return io::Status::failure(
                QStringLiteral("%1: 압축을 풀 수 없습니다: %2").arg(source.label, why));
        }
        damaged = atEnd && n > 0;
        if (n == 0 || atEnd || !take(n))
            break;
    }
    // The checksum of the entry is compared when it is closed.
    if ((zip_fclose(file) != 0 || damaged) && !*cancelled)
        return io::Status::failure(QStringLiteral("%1: zip 파일에 든 내용이 망가졌습니다").arg(source.label));
    return io::Status::success();
}

} // namespace

namespace {

// The rows of a run of lines of one file, sorted, with the names they hold, and its bad rows
// by their line in the file.
struct FilePart {
    std::vector<QByteArray> names;    // in byte order, each once, the empty name first
    std::vector<RoadAddressRow> rows; // their names numbered by their place in `names`
    std::vector<std::pair<qint64, QString>> bad;
    qint64 lines = 0; // lines in the part, blank ones too
};

// What reading one file gave: its parts, in the order of its lines (a part stays where it is
// while the next ones are added).
struct FileRows {
    io::Status status = io::Status::success();
    bool cancelled = false;
    std::deque<FilePart> parts;
};

// Where the line starting at `at` ends (before any CR), and where the next begins.
const char *lineEndOf(const char *at, const char *end, const char **next)
{
    const char *newline = static_cast<const char *>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
    const char *lineEnd = newline ? newline : end;
    *next = newline ? newline + 1 : end;
    if (lineEnd > at && lineEnd[-1] == '\r')
        --lineEnd;
    return lineEnd;
}

bool isBlank(const char *line, const char *lineEnd)
{
    return std::all_of(line, lineEnd, [](char ch) { return ch == ' ' || ch == '\t'; });
}

// Gives every name of the rows its number in `place`.
void renumber(std::vector<RoadAddressRow> &rows, const std::vector<quint32> &place)
{
    for (RoadAddressRow &r : rows) {
        for (quint32 *f : {&r.sido, &r.sigungu, &r.eupmyeon, &r.dong, &r.ri, &r.road, &r.building})
            *f = place[*f];
    }
}

// Makes rows of the lines [at, end), and sorts them and their names. The bad rows are numbered
// by their line in the part, from 1.
void parseLines(const char *at, const char *end, bool cp949, const AddressColumns &columns, FilePart *part)
{
    qint64 lineNumber = 0;
    PartNames names(cp949);
    std::vector<RoadAddressRow> rows;
    rows.reserve(static_cast<size_t>((end - at) / 100));
    Column columnsOfLine[kMaxColumns];
    while (at < end) {
        const char *line = at;
        const char *lineEnd = lineEndOf(line, end, &at);
        ++lineNumber;
        if (isBlank(line, lineEnd))
            continue;
        const int count = splitLine(line, lineEnd, columnsOfLine);
        RoadAddressRow row;
        QString problem;
        if (!parseLine(columnsOfLine, count, columns, names, &row, &problem)) {
            part->bad.emplace_back(lineNumber, problem);
            continue;
        }
        rows.push_back(row);
    }
    // The names in byte order (Hangul in the order of the alphabet), the rows numbered by it.
    std::vector<QByteArray> found = names.takeNames();
    std::vector<quint32> order(found.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&found](quint32 a, quint32 b) { return found[a] < found[b]; });
    std::vector<quint32> place(found.size());
    for (quint32 n : order) {
        if (part->names.empty() || part->names.back() != found[n])
            part->names.push_back(std::move(found[n]));
        place[n] = static_cast<quint32>(part->names.size() - 1);
    }
    renumber(rows, place);
    sortRows(rows, part->names.size());
    part->rows = std::move(rows);
    part->lines = lineNumber;
}

// A large file is made into rows in parts of at least this size, each on a thread of its own.
constexpr qint64 kPartBytes = 8 << 20;
constexpr int kMostParts = 8;

// Makes a file's lines into rows while the file is read: the lines are cut into parts at line
// breaks, and each part is made into rows on a thread of its own as soon as it is all in.
// CP949 is split as it is: '|', digits, blanks and line breaks never occur inside one of its
// characters. Only the names are converted, each once.
class LineParts {
public:
    LineParts(const Source &source, char *data, FileRows *out)
        : m_source(source), m_data(data), m_out(out) { }
    ~LineParts() { join(); }

    // The first `filled` bytes are in; false when the file is refused (the status says why).
    bool advance(qint64 filled)
    {
        const char *end = m_data + filled;
        checkUtf8(end, false);
        if (!m_rowsFrom && !findLayout(end, false))
            return m_out->status.ok();
        // The parts whose lines are all in are begun.
        while (m_rowsFrom && m_starts.size() < static_cast<size_t>(m_partCount)) {
            const char *last = m_starts.back();
            const char *cut =
                m_rowsFrom + (m_data + m_source.size - m_rowsFrom) * qint64(m_starts.size()) / m_partCount;
            if (cut >= end)
                break;
            const char *newline = static_cast<const char *>(
                std::memchr(std::max(cut, last), '\n', static_cast<size_t>(end - std::max(cut, last))));
            if (!newline)
                break;
            m_starts.push_back(newline + 1);
            begin(last, newline + 1);
        }
        return true;
    }

    // All `filled` bytes are in: the last part is made, then the lines are numbered.
    void finish(qint64 filled)
    {
        const char *end = m_data + filled;
        checkUtf8(end, true);
        if (!m_rowsFrom && !findLayout(end, true))
            return;
        if (m_rowsFrom < end || !m_out->parts.empty())
            begin(m_starts.back(), end, true);
        join();
        // A file that seemed UTF-8 at first and is not is read again as CP949.
        if (cp949() != m_layoutCp949) {
            m_rowsFrom = nullptr;
            m_starts.clear();
            m_linesBefore = 0;
            m_out->parts.clear();
            if (!findLayout(end, true))
                return;
            begin(m_rowsFrom, end, true);
        }
        qint64 line = m_linesBefore;
        for (FilePart &part : m_out->parts) {
            for (auto &bad : part.bad)
                bad.first += line;
            line += part.lines;
        }
    }

private:
    bool cp949() const { return !m_bom && !m_utf8; }

    // Looks at what is in so far for UTF-8; `atEnd`: nothing more comes.
    void checkUtf8(const char *end, bool atEnd)
    {
        if (!m_utf8)
            return;
        const char *checked = utf8Through(m_data + m_utf8Through, end);
        m_utf8 = checked && (!atEnd || checked == end);
        if (checked)
            m_utf8Through = checked - m_data;
    }

    // The first line that is not blank tells the layout; a header line is no row. False while
    // that line is not all in, or when the file is refused.
    bool findLayout(const char *end, bool atEnd)
    {
        const char *at = m_data;
        if (end - at < 3 && !atEnd)
            return false;
        m_bom = end - at >= 3 && std::memcmp(at, "\xEF\xBB\xBF", 3) == 0;
        at += m_bom ? 3 : 0;
        qint64 linesBefore = 0;
        while (at < end) {
            const char *next = nullptr;
            const char *lineEnd = lineEndOf(at, end, &next);
            if (!atEnd && next == end && end[-1] != '\n')
                return false; // the line goes on beyond what is in
            if (isBlank(at, lineEnd)) {
                at = next;
                ++linesBefore;
                continue;
            }
            const QByteArray first(at, lineEnd - at);
            m_layoutCp949 = cp949();
            m_columns = addressColumns(m_layoutCp949 ? text::utf8FromCp949(first) : first);
            if (m_columns.layout == AddressLayout::Unknown) {
                m_out->status =
                    io::Status::failure(QStringLiteral("%1: %2").arg(m_source.label, m_columns.problem));
                return false;
            }
            if (m_columns.layout == AddressLayout::PostalCode) {
                at = next;
                ++linesBefore;
            }
            break;
        }
        if (at >= end && !atEnd)
            return false;
        m_rowsFrom = at;
        m_linesBefore = linesBefore;
        m_partCount =
            static_cast<int>(std::clamp<qint64>((m_data + m_source.size - at) / kPartBytes, 1, kMostParts));
        m_starts = {at};
        return true;
    }

    // Makes the lines [from, to) into rows on a thread of its own, or on this one: the last
    // part, so that a small file is read on the caller's thread alone, as the crash and fault
    // tests count its calls.
    void begin(const char *from, const char *to, bool onThisThread = false)
    {
        m_out->parts.emplace_back();
        FilePart *part = &m_out->parts.back();
        const bool cp949 = m_layoutCp949;
        // The text of a part that will not be read again gives its memory back once made into
        // rows (its names are copied): only one of UTF-8 so far might be read again as CP949.
        const bool readOnce = m_bom || (!m_utf8 && m_layoutCp949);
        char *text = m_data + (from - m_data);
        const auto makeRows = [this, text, to, cp949, readOnce, part] {
            parseLines(text, to, cp949, m_columns, part);
            if (readOnce)
                io::releasePages(text, static_cast<size_t>(to - text));
        };
        if (onThisThread)
            makeRows();
        else
            m_threads.emplace_back(makeRows);
    }

    void join()
    {
        for (std::thread &t : m_threads)
            t.join();
        m_threads.clear();
    }

    const Source &m_source;
    char *m_data;
    FileRows *m_out;
    bool m_bom = false;
    bool m_utf8 = true;         // all looked at so far is UTF-8
    qint64 m_utf8Through = 0;   // how far it was looked at
    bool m_layoutCp949 = false; // the parts are made of CP949
    AddressColumns m_columns;
    const char *m_rowsFrom = nullptr; // the first line of rows, once the layout is known
    qint64 m_linesBefore = 0;
    int m_partCount = 1;
    std::vector<const char *> m_starts; // where the parts begun and the next one begin
    std::vector<std::thread> m_threads;
};

void readFileRows(const Source &source, FileRows *out, const std::function<bool(qint64)> &onBlock)
{
    QByteArray bytes(source.size, Qt::Uninitialized);
    LineParts parts(source, bytes.data(), out);
    qint64 filled = 0;
    const io::Status read = readSource(
        source, bytes.data(), [&](qint64 n) { return parts.advance(filled) && onBlock(n); }, &out->cancelled,
        &filled);
    if (!out->status) // the file is refused
        return;
    out->status = read;
    if (!out->status || out->cancelled)
        return;
    parts.finish(filled);
}

// Files read at once, each on a thread of its own.
constexpr unsigned kReadingThreads = 4;

// Sorted runs merged piece by piece, many items on several threads: the runs are cut before
// items taken from the longest one, so that equal items fall into one piece, and each piece is
// merged apart. `cuts[k][t]` is where piece t begins in run k.
template <typename T> struct RunPieces {
    std::vector<const std::vector<T> *> runs;
    size_t pieces = 1;
    std::vector<std::vector<size_t>> cuts;

    template <typename Less>
    RunPieces(std::vector<const std::vector<T> *> sorted, Less less) : runs(std::move(sorted))
    {
        size_t total = 0, longest = 0;
        for (size_t k = 0; k < runs.size(); ++k) {
            total += runs[k]->size();
            if (runs[k]->size() > runs[longest]->size())
                longest = k;
        }
        pieces = total < 100000 ? 1 : io::workingThreads();
        cuts.assign(runs.size(), std::vector<size_t>(pieces + 1, 0));
        for (size_t k = 0; k < runs.size(); ++k) {
            const std::vector<T> &run = *runs[k];
            cuts[k][pieces] = run.size();
            for (size_t t = 1; t < pieces; ++t) {
                const T &cut = (*runs[longest])[runs[longest]->size() * t / pieces];
                cuts[k][t] =
                    static_cast<size_t>(std::lower_bound(run.begin(), run.end(), cut, less) - run.begin());
            }
        }
    }

    size_t size(size_t piece) const
    {
        size_t n = 0;
        for (const std::vector<size_t> &cut : cuts)
            n += cut[piece + 1] - cut[piece];
        return n;
    }

    // Merges every piece, on threads of their own, telling `take(piece, run, index)` of each
    // item of a piece in order.
    template <typename Less, typename Take> void merge(Less less, const Take &take) const
    {
        io::forEachOnThreads(pieces, static_cast<unsigned>(pieces), [&](size_t t) {
            std::vector<size_t> at(runs.size()), heap; // the runs with items left, the least on top
            for (size_t k = 0; k < runs.size(); ++k) {
                at[k] = cuts[k][t];
                if (at[k] < cuts[k][t + 1])
                    heap.push_back(k);
            }
            const auto later = [&](size_t a, size_t b) { return less((*runs[b])[at[b]], (*runs[a])[at[a]]); };
            std::make_heap(heap.begin(), heap.end(), later);
            while (!heap.empty()) {
                std::pop_heap(heap.begin(), heap.end(), later);
                const size_t k = heap.back();
                const std::vector<T> &run = *runs[k];
                const size_t end = cuts[k][t + 1];
                if (heap.size() == 1) {
                    while (at[k] < end)
                        take(t, k, at[k]++);
                    break;
                }
                // The run's items up to the next item of another run, taken at once.
                const T &next = (*runs[heap.front()])[at[heap.front()]];
                do
                    take(t, k, at[k]++);
                while (at[k] < end && !less(next, run[at[k]]));
                if (at[k] < end)
                    std::push_heap(heap.begin(), heap.end(), later);
                else
                    heap.pop_back();
            }
        });
    }
};

// The names of all parts in byte order, each once; `places[p][k]` is where name k of part p
// went.
std::vector<const QByteArray *> mergeNames(const std::vector<FilePart *> &parts,
                                           std::vector<std::vector<quint32>> *places)
{
    std::vector<const std::vector<QByteArray> *> runs;
    places->resize(parts.size());
    for (size_t p = 0; p < parts.size(); ++p) {
        runs.push_back(&parts[p]->names);
        (*places)[p].resize(parts[p]->names.size());
    }
    const RunPieces<QByteArray> pieces(runs, std::less<QByteArray>());
    struct alignas(64) Piece { // each piece's on a cache line of its own
        std::vector<const QByteArray *> names;
    };
    std::vector<Piece> merged(pieces.pieces);
    pieces.merge(std::less<QByteArray>(), [&](size_t t, size_t p, size_t k) {
        const QByteArray &name = parts[p]->names[k];
        std::vector<const QByteArray *> &out = merged[t].names;
        if (out.empty() || *out.back() != name)
            out.push_back(&name);
        (*places)[p][k] = static_cast<quint32>(out.size() - 1); // within the piece, for now
    });
    std::vector<size_t> base(pieces.pieces + 1, 0);
    for (size_t t = 0; t < pieces.pieces; ++t)
        base[t + 1] = base[t] + merged[t].names.size();
    io::forEachOnThreads(parts.size(), io::workingThreads(), [&](size_t p) {
        for (size_t t = 1; t < pieces.pieces; ++t) {
            for (size_t k = pieces.cuts[p][t]; k < pieces.cuts[p][t + 1]; ++k)
                (*places)[p][k] += static_cast<quint32>(base[t]);
        }
    });
    std::vector<const QByteArray *> names;
    names.reserve(base[pieces.pieces]);
    for (const Piece &piece : merged)
        names.insert(names.end(), piece.names.begin(), piece.names.end());
    return names;
}

// Merges runs of sorted rows into one sorted run.
std::vector<RoadAddressRow> mergeRows(const std::vector<const std::vector<RoadAddressRow> *> &runs)
{
    const RunPieces<RoadAddressRow> pieces(runs, rowBefore);
    std::vector<size_t> starts(pieces.pieces + 1, 0); // where each piece goes
    for (size_t t = 0; t < pieces.pieces; ++t)
        starts[t + 1] = starts[t] + pieces.size(t);
    std::vector<RoadAddressRow> merged(starts.back());
    struct alignas(64) Cursor { // each piece's on a cache line of its own
        RoadAddressRow *at;
    };
    std::vector<Cursor> out(pieces.pieces);
    for (size_t t = 0; t < pieces.pieces; ++t)
        out[t].at = merged.data() + starts[t];
    pieces.merge(rowBefore, [&](size_t t, size_t k, size_t i) { *out[t].at++ = (*runs[k])[i]; });
    return merged;
}

// Reads the files and makes them into rows on a few threads, the largest first, since it takes
// longest. Meanwhile this thread calls `tell` every tenth of a second; `done` counts the bytes
// read, and `cancel` stops the reading.
void readOnThreads(const std::vector<Source> &sources, std::vector<FileRows> *files,
                   const std::function<void()> &tell, std::atomic<qint64> *done, std::atomic<bool> *cancel)
{
    std::vector<size_t> queue(sources.size());
    std::iota(queue.begin(), queue.end(), 0u);
    std::stable_sort(queue.begin(), queue.end(),
                     [&sources](size_t a, size_t b) { return sources[a].size > sources[b].size; });
    std::atomic<size_t> next{0};
    std::mutex lock;
    std::condition_variable finished;
    size_t running = std::min<size_t>(
        std::max(1u, std::min(kReadingThreads, std::thread::hardware_concurrency())), sources.size());
    const auto work = [&] {
        for (size_t k; (k = next++) < queue.size();) {
            FileRows &file = (*files)[queue[k]];
            readFileRows(sources[queue[k]], &file, [&](qint64 n) {
                *done += n;
                return !cancel->load();
            });
            if (!file.status)
                *cancel = true; // the import fails anyway
        }
        const std::lock_guard<std::mutex> hold(lock);
        --running;
        finished.notify_all();
    };
    std::vector<std::thread> threads;
    for (size_t t = 0; t < running; ++t)
        threads.emplace_back(work);
    {
        std::unique_lock<std::mutex> hold(lock);
        while (running > 0) {
            finished.wait_for(hold, std::chrono::milliseconds(100));
            hold.unlock();
            tell();
            hold.lock();
        }
    }
    for (std::thread &t : threads)
        t.join();
}

} // namespace

AddressImportResult importRoadAddresses(const QStringList &inputs, const QString &tablePath,
                                        const AddressBadRow &onBadRow, const AddressProgress &onProgress)
{
    AddressImportResult result;
    std::vector<Source> sources;
    result.status = listSources(inputs, &sources);
    if (!result.status)
        return result;
    qint64 total = 0;
    for (const Source &s : sources)
        total += s.size;

    std::vector<FileRows> files(sources.size());
    std::atomic<qint64> done{0};
    std::atomic<bool> cancel{false};
    if (sources.size() == 1) {
        // One file is read on this thread, which tells the progress as it goes; every call on
        // the files is then the caller's, as the crash and fault tests count them.
        readFileRows(sources.front(), &files.front(), [&](qint64 n) {
            done += n;
            if (onProgress && !onProgress(qMin(done.load(), total), total))
                cancel = true;
            return !cancel.load();
        });
    } else {
        readOnThreads(
            sources, &files,
            [&] {
                if (onProgress && !cancel && !onProgress(qMin(done.load(), total), total))
                    cancel = true;
            },
            &done, &cancel);
    }
    for (const FileRows &file : files) {
        if (!file.status) {
            result.status = file.status;
            return result;
        }
    }
    if (cancel) {
        result.cancelled = true;
        return result;
    }
    // The bad rows in the order of the files and their lines.
    std::vector<FilePart *> parts;
    qint64 rowCount = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        for (FilePart &part : files[i].parts) {
            for (const auto &[line, problem] : part.bad) {
                ++result.skipped;
                if (onBadRow)
                    onBadRow(sources[i].label, line, problem);
            }
            rowCount += static_cast<qint64>(part.rows.size());
            parts.push_back(&part);
        }
    }
    if (rowCount == 0) {
        result.status = io::Status::failure(
            QStringLiteral("%1: 쓸 수 있는 행이 없습니다").arg(inputs.join(QStringLiteral(", "))));
        return result;
    }

    // The parts' names numbered as the table numbers them, which keeps each part's order,
    // and their rows merged.
    std::vector<std::vector<quint32>> places;
    const PackedNames names = packNames(mergeNames(parts, &places));
    io::forEachOnThreads(parts.size(), io::workingThreads(), [&](size_t p) {
        parts[p]->names = {};
        renumber(parts[p]->rows, places[p]);
    });
    places = {};
    std::vector<RoadAddressRow> rows;
    {
        std::vector<const std::vector<RoadAddressRow> *> runs;
        for (FilePart *part : parts)
            runs.push_back(&part->rows);
        rows = mergeRows(runs);
    }
    files = {};
    io::returnFreedMemory();
    rows.erase(std::unique(rows.begin(), rows.end(),
                           [](const RoadAddressRow &a, const RoadAddressRow &b) {
                               return std::memcmp(&a, &b, sizeof a) == 0;
                           }),
               rows.end());

    io::AtomicFile file(tablePath);
    result.status = file.open();
    if (result.status)
        result.status = writeTable(file, names, rows);
    if (!result.status) {
        file.discard();
        return result;
    }
    if (onProgress && !onProgress(total, total)) {
        file.discard();
        result.cancelled = true;
        return result;
    }
    result.status = file.commit();
    if (result.status)
        result.written = static_cast<qint64>(rows.size());
    return result;
}

} // namespace vexal::search
