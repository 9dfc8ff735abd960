#include "search/RoadAddressImport.h"

#include "io/AtomicFile.h"
#include "text/Cp949.h"

#include <QFile>
#include <QHash>
#include <QList>

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>
#include <tuple>
#include <vector>
#include <zip.h>

namespace vexal::search {

namespace {

constexpr int kRoadNameAddressColumns = 24;
constexpr qint64 kReadBlock = 4 << 20;

bool isUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto *end = p + bytes.size();
    while (p < end) {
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
            return false;
        if (end - p <= more)
            return false;
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
        }
        p += more + 1;
    }
    return true;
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

// A number column: empty is 0; anything but digits, or more than a row holds, fails.
bool number(const QByteArray &value, quint16 *out)
{
    if (value.isEmpty()) {
        *out = 0;
        return true;
    }
    bool ok = false;
    const uint n = value.toUInt(&ok);
    if (!ok || n > 0xFFFF
        || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    *out = static_cast<quint16>(n);
    return true;
}

QString fromUtf8(const QByteArray &b)
{
    return QString::fromUtf8(b);
}

} // namespace

QString layoutsReadText()
{
    return QStringLiteral(
        "the files read are the road-name address files of juso.go.kr "
        "(도로명주소 한글, 24 columns, no header line) and the postal code files of epost.kr "
        "(우편번호 DB, with the header line naming 우편번호, 시도, 시군구, 도로명 and the rest), "
        "one per province, as text or zipped");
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
            c.problem = QStringLiteral("the header line lacks the columns %1; %2")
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
        QStringLiteral("a line of %1 columns and no header line; %2").arg(c.count).arg(layoutsReadText());
    return c;
}

AddressLine addressLine(const QByteArray &line, const AddressColumns &columns)
{
    AddressLine a;
    const QList<QByteArray> v = splitColumns(line);
    if (v.size() != columns.count) {
        a.problem = QStringLiteral("%1 columns instead of %2").arg(v.size()).arg(columns.count);
        return a;
    }
    const auto value = [&v](int column) { return column >= 0 ? v.at(column) : QByteArray(); };
    const QByteArray code = value(columns.code);
    if (code.size() != 5
        || !std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        a.problem = QStringLiteral("postal code \"%1\" is not five digits").arg(fromUtf8(code));
        return a;
    }
    a.code = code.toUInt();
    a.sido = value(columns.sido);
    a.sigungu = value(columns.sigungu);
    a.road = value(columns.road);
    if (a.sido.isEmpty() || a.road.isEmpty()) {
        a.problem = a.sido.isEmpty() ? QStringLiteral("no province") : QStringLiteral("no road name");
        return a;
    }
    if (!number(value(columns.buildingMain), &a.buildingMain) || a.buildingMain == 0
        || !number(value(columns.buildingSub), &a.buildingSub)) {
        a.problem = QStringLiteral("building number \"%1-%2\" is not a number")
                        .arg(fromUtf8(value(columns.buildingMain)), fromUtf8(value(columns.buildingSub)));
        return a;
    }
    if (!number(value(columns.lotMain), &a.lotMain) || !number(value(columns.lotSub), &a.lotSub)) {
        a.problem = QStringLiteral("lot number \"%1-%2\" is not a number")
                        .arg(fromUtf8(value(columns.lotMain)), fromUtf8(value(columns.lotSub)));
        return a;
    }
    a.underground = value(columns.underground) == "1";
    a.mountain = value(columns.mountain) == "1";
    a.eupmyeon = value(columns.eupmyeon);
    a.dong = value(columns.town);
    a.ri = value(columns.ri);
    // The 읍 or 면 belongs in the road-name address, the 동 in its brackets; a file names the
    // 읍 or 면 once as the town (road-name files) or twice (postal code files).
    if (a.eupmyeon.isEmpty() && endsWithAny(a.dong, {"읍", "면"}))
        a.eupmyeon = a.dong;
    if (a.dong == a.eupmyeon)
        a.dong.clear();
    a.building = value(columns.building);
    if (a.building.isEmpty())
        a.building = value(columns.otherBuilding);
    a.ok = true;
    return a;
}

QByteArray addressTextAsUtf8(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return bytes.mid(3);
    return isUtf8(bytes) ? bytes : text::utf8FromCp949(bytes);
}

namespace {

// The rows gathered from all files, with their names numbered as they come.
class TableBuilder {
public:
    TableBuilder() { id(QByteArray()); }

    void add(const AddressLine &a)
    {
        RoadAddressRow r{};
        r.sido = id(a.sido);
        r.sigungu = id(a.sigungu);
        r.eupmyeon = id(a.eupmyeon);
        r.dong = id(a.dong);
        r.ri = id(a.ri);
        r.road = id(a.road);
        r.building = id(a.building);
        r.buildingMain = a.buildingMain;
        r.buildingSub = a.buildingSub;
        r.lotMain = a.lotMain;
        r.lotSub = a.lotSub;
        r.codeAndFlags = a.code | (a.underground ? RoadAddressRow::kUnderground : 0)
            | (a.mountain ? RoadAddressRow::kMountain : 0);
        m_rows.push_back(r);
    }
    qint64 rowCount() const { return static_cast<qint64>(m_rows.size()); }

    // The table's bytes: the names in byte order, the rows sorted and without repeats.
    QByteArray build();

private:
    quint32 id(const QByteArray &name)
    {
        const auto it = m_ids.constFind(name);
        if (it != m_ids.constEnd())
            return it.value();
        const quint32 n = static_cast<quint32>(m_names.size());
        m_ids.insert(name, n);
        m_names.push_back(name);
        return n;
    }

    QHash<QByteArray, quint32> m_ids;
    std::vector<QByteArray> m_names;
    std::vector<RoadAddressRow> m_rows;
};

template <typename T> void appendRaw(QByteArray &out, const std::vector<T> &items)
{
    out.append(reinterpret_cast<const char *>(items.data()),
               static_cast<qsizetype>(items.size() * sizeof(T)));
}

void padTo8(QByteArray &out)
{
    while (out.size() % 8)
        out.append('\0');
}

QByteArray TableBuilder::build()
{
    // Names in byte order (Hangul in the order of the alphabet); the empty name stays first.
    std::vector<quint32> order(m_names.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [this](quint32 a, quint32 b) { return m_names[a] < m_names[b]; });
    std::vector<quint32> rank(m_names.size());
    for (quint32 i = 0; i < order.size(); ++i)
        rank[order[i]] = i;
    for (RoadAddressRow &r : m_rows) {
        for (quint32 *f : {&r.sido, &r.sigungu, &r.eupmyeon, &r.dong, &r.ri, &r.road, &r.building})
            *f = rank[*f];
    }
    const auto key = [](const RoadAddressRow &r) {
        return std::make_tuple(r.sido, r.sigungu, r.road, r.underground(), r.buildingMain, r.buildingSub,
                               r.eupmyeon, r.dong, r.ri, r.lotMain, r.lotSub, r.mountain(), r.building,
                               r.code());
    };
    std::sort(m_rows.begin(), m_rows.end(),
              [&key](const RoadAddressRow &a, const RoadAddressRow &b) { return key(a) < key(b); });
    m_rows.erase(std::unique(m_rows.begin(), m_rows.end(),
                             [](const RoadAddressRow &a, const RoadAddressRow &b) {
                                 return std::memcmp(&a, &b, sizeof a) == 0;
                             }),
                 m_rows.end());

    // Each name's rows, as ranges of neighbouring rows.
    std::vector<std::vector<RowRange>> postings(m_names.size());
    for (quint32 i = 0; i < m_rows.size(); ++i) {
        const RoadAddressRow &r = m_rows[i];
        for (quint32 name : {r.sido, r.sigungu, r.eupmyeon, r.dong, r.ri, r.road, r.building}) {
            if (name == 0)
                continue;
            std::vector<RowRange> &list = postings[name];
            if (!list.empty() && list.back().first + list.back().count == i + 1)
                continue; // this row is in already (two fields of one name)
            if (!list.empty() && list.back().first + list.back().count == i)
                ++list.back().count;
            else
                list.push_back({i, 1});
        }
    }

    RoadAddressHeader head{};
    std::memcpy(head.magic, kRoadAddressMagic, 8);
    head.rowCount = static_cast<quint32>(m_rows.size());
    head.nameCount = static_cast<quint32>(m_names.size());
    QByteArray out(sizeof head, '\0');

    head.namesText = static_cast<quint64>(out.size());
    std::vector<quint32> nameStarts;
    nameStarts.reserve(m_names.size() + 1);
    for (quint32 n : order) {
        nameStarts.push_back(static_cast<quint32>(out.size() - head.namesText));
        out.append(m_names[n]);
        out.append('\n');
    }
    nameStarts.push_back(static_cast<quint32>(out.size() - head.namesText));
    head.namesTextSize = static_cast<quint64>(out.size()) - head.namesText;
    padTo8(out);

    head.nameStarts = static_cast<quint64>(out.size());
    appendRaw(out, nameStarts);
    padTo8(out);

    std::vector<quint32> postingStarts;
    postingStarts.reserve(m_names.size() + 1);
    quint32 at = 0;
    for (const std::vector<RowRange> &list : postings) {
        postingStarts.push_back(at);
        at += static_cast<quint32>(list.size());
    }
    postingStarts.push_back(at);
    head.postingStarts = static_cast<quint64>(out.size());
    appendRaw(out, postingStarts);
    padTo8(out);
    head.postings = static_cast<quint64>(out.size());
    for (const std::vector<RowRange> &list : postings)
        appendRaw(out, list);
    padTo8(out);

    head.rows = static_cast<quint64>(out.size());
    appendRaw(out, m_rows);

    std::vector<quint32> byCode(m_rows.size());
    std::iota(byCode.begin(), byCode.end(), 0u);
    std::stable_sort(byCode.begin(), byCode.end(),
                     [this](quint32 a, quint32 b) { return m_rows[a].code() < m_rows[b].code(); });
    head.codeOrder = static_cast<quint64>(out.size());
    appendRaw(out, byCode);

    std::memcpy(out.data(), &head, sizeof head);
    return out;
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
        return io::Status::failure(QStringLiteral("%1: %2").arg(path, zipErrorText(error)));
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
                return io::Status::failure(
                    QStringLiteral("%1: %2").arg(path, QString::fromUtf8(zip_strerror(zip.get()))));
            const QByteArray raw(st.name);
            if (!raw.toLower().endsWith(".txt"))
                continue; // the layout descriptions and the like beside the data
            const QString name = isUtf8(raw) ? QString::fromUtf8(raw) : text::fromCp949(raw);
            sources->push_back({path + QStringLiteral(": ") + name, path, i, static_cast<qint64>(st.size)});
        }
    }
    return io::Status::success();
}

// Reads a source whole; `onBlock` is told of every block read and may cancel.
io::Status readSource(const Source &source, QByteArray *bytes, const std::function<bool(qint64)> &onBlock,
                      bool *cancelled)
{
    bytes->clear();
    bytes->reserve(source.size);
    char *block = nullptr;
    std::vector<char> buffer(static_cast<size_t>(kReadBlock));
    block = buffer.data();
    if (source.index < 0) {
        QFile f(source.path);
        if (!f.open(QIODevice::ReadOnly))
            return io::Status::failure(QStringLiteral("%1: %2").arg(source.label, f.errorString()));
        for (;;) {
            const qint64 n = f.read(block, kReadBlock);
            if (n < 0)
                return io::Status::failure(QStringLiteral("%1: %2").arg(source.label, f.errorString()));
            if (n == 0)
                return io::Status::success();
            bytes->append(block, n);
            if (!onBlock(n)) {
                *cancelled = true;
                return io::Status::success();
            }
        }
    }
    ZipHandle zip;
    if (io::Status s = openZip(source.path, &zip); !s)
        return s;
    zip_file_t *file = zip_fopen_index(zip.get(), static_cast<zip_uint64_t>(source.index), 0);
    if (!file)
        return io::Status::failure(
            QStringLiteral("%1: %2").arg(source.label, QString::fromUtf8(zip_strerror(zip.get()))));
    for (;;) {
        const zip_int64_t n = zip_fread(file, block, static_cast<zip_uint64_t>(kReadBlock));
        if (n < 0) {
            const QString why = QString::fromUtf8(zip_file_strerror(file));
            zip_fclose(file);
            return io::Status::failure(QStringLiteral("%1: %2").arg(source.label, why));
        }
        if (n == 0)
            break;
        bytes->append(block, static_cast<qsizetype>(n));
        if (!onBlock(n)) {
            *cancelled = true;
            break;
        }
    }
    // The checksum of the entry is compared when it is closed.
    if (zip_fclose(file) != 0 && !*cancelled)
        return io::Status::failure(QStringLiteral("%1: the zip entry is damaged").arg(source.label));
    return io::Status::success();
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
    qint64 done = 0;
    const auto progress = [&](qint64 n) {
        done += n;
        return !onProgress || onProgress(qMin(done, total), total);
    };

    TableBuilder builder;
    QByteArray bytes;
    for (const Source &source : sources) {
        result.status = readSource(source, &bytes, progress, &result.cancelled);
        if (!result.status || result.cancelled)
            return result;
        const QByteArray text = addressTextAsUtf8(bytes);
        bytes.clear();
        AddressColumns columns;
        qint64 lineNumber = 0;
        qsizetype start = 0;
        while (start < text.size()) {
            qsizetype end = text.indexOf('\n', start);
            if (end < 0)
                end = text.size();
            QByteArray line = text.mid(start, end - start);
            start = end + 1;
            ++lineNumber;
            if (line.endsWith('\r'))
                line.chop(1);
            if (line.trimmed().isEmpty())
                continue;
            if (columns.layout == AddressLayout::Unknown) {
                columns = addressColumns(line);
                if (columns.layout == AddressLayout::Unknown) {
                    result.status =
                        io::Status::failure(QStringLiteral("%1: %2").arg(source.label, columns.problem));
                    return result;
                }
                if (columns.layout == AddressLayout::PostalCode)
                    continue; // the header line
            }
            const AddressLine a = addressLine(line, columns);
            if (!a.ok) {
                ++result.skipped;
                if (onBadRow)
                    onBadRow(source.label, lineNumber, a.problem);
                continue;
            }
            builder.add(a);
        }
    }
    if (builder.rowCount() == 0) {
        result.status =
            io::Status::failure(QStringLiteral("%1: no usable row").arg(inputs.join(QStringLiteral(", "))));
        return result;
    }
    const QByteArray table = builder.build();
    if (onProgress && !onProgress(total, total)) {
        result.cancelled = true;
        return result;
    }
    io::AtomicFile file(tablePath);
    result.status = file.open();
    if (result.status)
        result.status = file.write(table);
    if (result.status)
        result.status = file.commit();
    if (result.status) {
        RoadAddressHeader head;
        std::memcpy(&head, table.constData(), sizeof head);
        result.written = head.rowCount;
    }
    return result;
}

} // namespace vexal::search
