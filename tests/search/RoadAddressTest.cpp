// The road-name address table: the import of both published layouts in every form they come
// in, and the lookup the postal code window runs at every keystroke, on real addresses.

#include "addressfixture.h"
#include "search/RoadAddressImport.h"
#include "search/RoadAddressTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>

#include <gtest/gtest.h>

using namespace vexal;
using namespace vexal::search;
using namespace vexal::addresstest;

namespace {

struct BadRow {
    QString file;
    qint64 line;
    QString problem;
};

struct Imported {
    AddressImportResult result;
    std::vector<BadRow> bad;
};

Imported import(const QStringList &inputs, const QString &table, const AddressProgress &progress = {})
{
    Imported i;
    i.result = importRoadAddresses(
        inputs, table,
        [&i](const QString &f, qint64 l, const QString &p) {
            i.bad.push_back({f, l, p});
        },
        progress);
    return i;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every row of the table as the window shows it, in table order.
QStringList allEntries(const QString &path)
{
    RoadAddressTable table(path);
    EXPECT_TRUE(table.open()) << path.toStdString();
    QStringList out;
    for (quint32 i = 0; i < table.rowCount(); ++i) {
        const RoadAddressEntry e = table.entry(i);
        out << QStringList{e.code, e.roadAddress, e.lotAddress, e.building}.join(u'|');
    }
    return out;
}

class RoadAddressImport : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString at(const QString &name) const { return dir.filePath(name); }
};

struct FileForm {
    const char *name;
    Layout layout;
    Encoding encoding;
    bool zipped;
};

const FileForm kForms[] = {
    {"road-name CP949", Layout::RoadName, Encoding::Cp949, false},
    {"road-name UTF-8", Layout::RoadName, Encoding::Utf8, false},
    {"road-name UTF-8 BOM zipped", Layout::RoadName, Encoding::Utf8Bom, true},
    {"road-name CP949 zipped", Layout::RoadName, Encoding::Cp949, true},
    {"postal CP949", Layout::PostalCode, Encoding::Cp949, false},
    {"postal UTF-8 BOM", Layout::PostalCode, Encoding::Utf8Bom, false},
    {"postal UTF-8 zipped", Layout::PostalCode, Encoding::Utf8, true},
};

} // namespace

// Both layouts, in each encoding, as text and zipped, give the same table: the addresses as
// they are written.
TEST_F(RoadAddressImport, EveryFormGivesTheSameTable)
{
    QStringList reference;
    for (const FileForm &form : kForms) {
        SCOPED_TRACE(form.name);
        const QByteArray bytes = addressFile(realAddresses(), form.layout, form.encoding);
        QString input = at(QStringLiteral("서울특별시.txt"));
        if (form.zipped) {
            input = at(QStringLiteral("서울특별시.zip"));
            ASSERT_TRUE(writeZip(input, {{QStringLiteral("서울특별시.txt"), bytes}}));
        } else {
            ASSERT_TRUE(writeBytes(input, bytes));
        }
        const QString table = at(QStringLiteral("Addresses.DBZ"));
        const Imported i = import({input}, table);
        ASSERT_TRUE(i.result.status) << i.result.status.message().toStdString();
        EXPECT_TRUE(i.bad.empty());
        EXPECT_EQ(i.result.written, qint64(realAddresses().size()));
        const QStringList entries = allEntries(table);
        if (reference.isEmpty())
            reference = entries;
        EXPECT_EQ(entries, reference);
    }
    EXPECT_TRUE(reference.contains(QStringLiteral(
        "06236|서울특별시 강남구 테헤란로 152|서울특별시 강남구 역삼동 737|강남파이낸스센터")));
    EXPECT_TRUE(reference.contains(
        QStringLiteral("06232|서울특별시 강남구 강남대로 지하 396|서울특별시 강남구 역삼동 858|강남역")));
    EXPECT_TRUE(reference.contains(QStringLiteral(
        "18323|경기도 화성시 봉담읍 와우안길 17|경기도 화성시 봉담읍 와우리 산2-2|수원대학교")));
    EXPECT_TRUE(reference.contains(
        QStringLiteral("30151|세종특별자치시 한누리대로 2130|세종특별자치시 보람동 757|세종특별자치시청")));
}

// All provinces at once: several zip files of several text files and a text file on its own;
// the same row given twice is kept once.
TEST_F(RoadAddressImport, ReadsManyFilesAtOnce)
{
    const std::vector<Address> &all = realAddresses();
    const std::vector<Address> seoul(all.begin(), all.begin() + 8), rest(all.begin() + 8, all.end());
    ASSERT_TRUE(
        writeZip(at(QStringLiteral("a.zip")),
                 {{QStringLiteral("서울.txt"), addressFile(seoul, Layout::RoadName, Encoding::Cp949)},
                  {QStringLiteral("안내.pdf"), QByteArray("%PDF")},
                  {QStringLiteral("나머지.TXT"), addressFile(rest, Layout::RoadName, Encoding::Utf8)}}));
    ASSERT_TRUE(
        writeBytes(at(QStringLiteral("b.txt")), addressFile(seoul, Layout::PostalCode, Encoding::Cp949)));
    const Imported i =
        import({at(QStringLiteral("a.zip")), at(QStringLiteral("b.txt"))}, at(QStringLiteral("t")));
    ASSERT_TRUE(i.result.status) << i.result.status.message().toStdString();
    EXPECT_EQ(i.result.written, qint64(all.size()));
}

// Bad rows are listed with their file and line and left out; the good rows come in.
TEST_F(RoadAddressImport, ListsBadRowsAndSkipsThem)
{
    QByteArray bytes = addressFile(realAddresses(), Layout::PostalCode, Encoding::Cp949);
    QList<QByteArray> lines = bytes.split('\n');
    lines[2] = lines[2].replace("06236", "0623"); // line 3: a code of four digits
    lines[4] = "06232|서울|강남구\r";             // line 5: three columns
    lines[6] =
        text::toCp949(QString::fromUtf8(lines[6]).replace(QStringLiteral("|524|"), QStringLiteral("|5x4|")));
    bytes = lines.join('\n');
    ASSERT_TRUE(writeBytes(at(QStringLiteral("p.txt")), bytes));
    const Imported i = import({at(QStringLiteral("p.txt"))}, at(QStringLiteral("t")));
    ASSERT_TRUE(i.result.status) << i.result.status.message().toStdString();
    ASSERT_EQ(i.bad.size(), 3u);
    EXPECT_EQ(i.bad[0].line, 3);
    EXPECT_TRUE(i.bad[0].problem.contains(QStringLiteral("다섯 자리 숫자가 아닙니다")));
    EXPECT_EQ(i.bad[1].line, 5);
    EXPECT_EQ(i.bad[1].problem, QStringLiteral("열이 26개가 아니라 3개입니다"));
    EXPECT_EQ(i.bad[2].line, 7);
    EXPECT_EQ(i.bad[0].file, at(QStringLiteral("p.txt")));
    EXPECT_EQ(i.result.skipped, 3);
    EXPECT_EQ(i.result.written, qint64(realAddresses().size()) - 3);
}

// A large file is made into rows in parts, cut at line breaks: the lines are numbered across
// the parts, and a row in two parts is kept once.
TEST_F(RoadAddressImport, LargeFileNumbersItsLinesAcrossParts)
{
    const QByteArray file = addressFile(realAddresses(), Layout::PostalCode, Encoding::Cp949);
    ASSERT_TRUE(file.endsWith('\n'));
    const QByteArray rows = file.mid(file.indexOf('\n') + 1); // without the header line
    const qint64 blankLines = 40 << 20;                       // enough for every part there is
    const QByteArray bytes = file + QByteArray(blankLines, '\n') + "06232|서울|강남구\n" + rows;
    ASSERT_TRUE(writeBytes(at(QStringLiteral("p.txt")), bytes));
    const Imported i = import({at(QStringLiteral("p.txt"))}, at(QStringLiteral("t")));
    ASSERT_TRUE(i.result.status) << i.result.status.message().toStdString();
    ASSERT_EQ(i.bad.size(), 1u);
    EXPECT_EQ(i.bad[0].line, file.count('\n') + blankLines + 1);
    EXPECT_EQ(i.result.written, qint64(realAddresses().size()));
}

// A large file is made into rows while it is read, but in the encoding of all its lines: one
// whose first parts are plain ASCII and whose later lines are CP949 is read as CP949 (its first
// parts again), one of UTF-8 as UTF-8.
TEST_F(RoadAddressImport, LargeFileIsReadInTheEncodingOfAllItsLines)
{
    Address ascii = realAddresses().front();
    ascii.sido = "Seoul";
    ascii.sigungu = "Gangnam-gu";
    ascii.town = "Yeoksam-dong";
    ascii.ri = "";
    ascii.road = "Teheran-ro";
    ascii.building = "Gangnam Finance Center";
    for (const Encoding encoding : {Encoding::Cp949, Encoding::Utf8}) {
        const QByteArray first = addressFile({ascii}, Layout::RoadName, encoding);
        const QByteArray rest = addressFile(realAddresses(), Layout::RoadName, encoding);
        ASSERT_TRUE(writeBytes(at(QStringLiteral("small.txt")), first + rest));
        ASSERT_TRUE(writeBytes(at(QStringLiteral("large.txt")), first + QByteArray(40 << 20, '\n') + rest));
        const Imported small = import({at(QStringLiteral("small.txt"))}, at(QStringLiteral("small")));
        const Imported large = import({at(QStringLiteral("large.txt"))}, at(QStringLiteral("large")));
        ASSERT_TRUE(small.result.status) << small.result.status.message().toStdString();
        ASSERT_TRUE(large.result.status) << large.result.status.message().toStdString();
        const QStringList entries = allEntries(at(QStringLiteral("small")));
        EXPECT_TRUE(entries.join(u'\n').contains(QString::fromUtf8(realAddresses().front().road)));
        EXPECT_EQ(allEntries(at(QStringLiteral("large"))), entries);
        EXPECT_EQ(large.result.written, qint64(realAddresses().size()) + 1);
    }
}

// A file of another layout, one that cannot be read, and a cancel leave the old table as it
// was; the refusal says which layouts are read.
TEST_F(RoadAddressImport, FailuresLeaveTheOldTable)
{
    const QString table = at(QStringLiteral("Addresses.DBZ"));
    ASSERT_TRUE(writeBytes(at(QStringLiteral("good.txt")),
                           addressFile(realAddresses(), Layout::RoadName, Encoding::Cp949)));
    ASSERT_TRUE(import({at(QStringLiteral("good.txt"))}, table).result.status);
    const QByteArray before = readAll(table);

    ASSERT_TRUE(writeBytes(at(QStringLiteral("old.csv")),
                           "SEQ,ZIPCODE,SIDO,GUGUN,DONG,BUNJI\r\n1,135-080,a,b,c,d\r\n"));
    ASSERT_TRUE(writeBytes(at(QStringLiteral("empty.txt")), "\r\n\r\n"));
    // A zip file whose entry no longer matches its checksum: a byte of its data changed.
    ASSERT_TRUE(writeZip(
        at(QStringLiteral("bad.zip")),
        {{QStringLiteral("서울.txt"), addressFile(realAddresses(), Layout::RoadName, Encoding::Utf8)}}));
    QByteArray zipped = readAll(at(QStringLiteral("bad.zip")));
    zipped[zipped.size() / 3] = static_cast<char>(zipped.at(zipped.size() / 3) ^ 0x55);
    ASSERT_TRUE(writeBytes(at(QStringLiteral("bad.zip")), zipped));
    struct Case {
        const char *name;
        QStringList inputs;
        QString message;
    } cases[] = {
        {"another layout",
         {at(QStringLiteral("good.txt")), at(QStringLiteral("old.csv"))},
         at(QStringLiteral("old.csv")) + QStringLiteral(": 첫 행이 머리 행이 아니고 열이 1개입니다.")},
        {"missing file",
         {at(QStringLiteral("none.zip"))},
         at(QStringLiteral("none.zip")) + QStringLiteral(": ")},
        {"no rows",
         {at(QStringLiteral("empty.txt"))},
         at(QStringLiteral("empty.txt")) + QStringLiteral(": 쓸 수 있는 행이 없습니다")},
        {"a device", {QStringLiteral("/dev/zero")}, QStringLiteral("/dev/zero: 일반 파일이 아닙니다")},
        {"a damaged zip entry",
         {at(QStringLiteral("bad.zip"))},
         at(QStringLiteral("bad.zip")) + QStringLiteral(": 서울.txt: ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Imported i = import(c.inputs, table);
        EXPECT_FALSE(i.result.status);
        EXPECT_TRUE(i.result.status.message().startsWith(c.message))
            << i.result.status.message().toStdString();
        EXPECT_EQ(readAll(table), before);
    }

    const Imported cancelled = import({at(QStringLiteral("good.txt"))}, table,
                                      [](qint64 done, qint64 total) { return done < total; });
    EXPECT_TRUE(cancelled.result.cancelled);
    EXPECT_EQ(readAll(table), before);
    EXPECT_FALSE(QFile::exists(table + QStringLiteral(".new")));
}

// A table cut short or of another kind is refused when it is opened, with its name and why.
TEST_F(RoadAddressImport, DamagedTableIsRefused)
{
    const QString table = at(QStringLiteral("t"));
    ASSERT_TRUE(writeBytes(at(QStringLiteral("good.txt")),
                           addressFile(realAddresses(), Layout::RoadName, Encoding::Utf8)));
    ASSERT_TRUE(import({at(QStringLiteral("good.txt"))}, table).result.status);
    const QByteArray whole = readAll(table);
    const QString cutShort = QStringLiteral("표가 잘렸거나 망가졌습니다");
    const QString otherKind = QStringLiteral("도로명 주소 표가 아닙니다");
    std::vector<std::pair<QByteArray, QString>> cases = {
        {whole.left(whole.size() - 4), cutShort},
        {whole.left(40), otherKind},
        {QByteArray("VXJUSO02") + whole.mid(8), otherKind},
    };
    // The head's eight places and sizes of parts (from byte 16), each in turn beyond the end.
    for (int field = 0; field < 8; ++field) {
        QByteArray bytes = whole;
        const quint64 beyond = quint64(whole.size() + 8) / 8 * 8;
        std::memcpy(bytes.data() + 16 + 8 * field, &beyond, sizeof beyond);
        cases.emplace_back(bytes, cutShort);
    }
    for (const auto &[bytes, why] : cases) {
        SCOPED_TRACE(why.toStdString());
        ASSERT_TRUE(writeBytes(table, bytes));
        RoadAddressTable t(table);
        const io::Status s = t.open();
        EXPECT_FALSE(s);
        EXPECT_EQ(s.message(), table + QStringLiteral(": ") + why);
    }
}

// The first line tells the layout; a file of neither is refused with why, naming both
// layouts that are read.
TEST(AddressColumns, FirstLineTellsTheLayout)
{
    EXPECT_EQ(addressColumns(roadNameLine(realAddresses().front()).toUtf8()).layout,
              AddressLayout::RoadNameAddress);
    EXPECT_EQ(addressColumns(postalCodeHeader().toUtf8()).layout, AddressLayout::PostalCode);
    const std::pair<const char *, const char *> refused[] = {
        {"우편번호|도로명|시도|읍면", "머리 행에 시군구, 지하여부, 건물번호본번, "},
        {"SEQ,ZIPCODE,SIDO,GUGUN,DONG,BUNJI", "첫 행이 머리 행이 아니고 열이 1개입니다. "},
        {"1|2|3", "첫 행이 머리 행이 아니고 열이 3개입니다. "},
    };
    for (const auto &[line, why] : refused) {
        SCOPED_TRACE(line);
        const AddressColumns c = addressColumns(QByteArray(line));
        EXPECT_EQ(c.layout, AddressLayout::Unknown);
        EXPECT_TRUE(c.problem.startsWith(QString::fromUtf8(why))) << c.problem.toStdString();
        EXPECT_TRUE(c.problem.endsWith(layoutsReadText()));
    }
    for (const char *named : {"juso.go.kr", "도로명주소 한글", "24", "epost.kr", "우편번호 DB", "머리 행"})
        EXPECT_TRUE(layoutsReadText().contains(QString::fromUtf8(named))) << named;
}

// ---- the lookup ----------------------------------------------------------------------------

class RoadAddressLookup : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        const QString input = s_dir->filePath(QStringLiteral("all.txt"));
        writeBytes(input, addressFile(realAddresses(), Layout::RoadName, Encoding::Cp949));
        ASSERT_TRUE(
            importRoadAddresses({input}, s_dir->filePath(QStringLiteral("Addresses.DBZ")), {}).status);
    }
    static void TearDownTestSuite() { delete s_dir; }

    // The road-name addresses the window lists for `text`, in its order.
    static QStringList listed(const QString &text)
    {
        RoadAddressTable table(s_dir->filePath(QStringLiteral("Addresses.DBZ")));
        EXPECT_TRUE(table.open());
        QStringList out;
        for (quint32 row : table.find(text))
            out << table.entry(row).roadAddress;
        return out;
    }

    static QTemporaryDir *s_dir;
};
QTemporaryDir *RoadAddressLookup::s_dir = nullptr;

TEST_F(RoadAddressLookup, FindsWhatIsTyped)
{
    const QString tehran152 = QStringLiteral("서울특별시 강남구 테헤란로 152");
    const QString tehran152_1 = QStringLiteral("서울특별시 강남구 테헤란로 152-1");
    const QString sejongJongno = QStringLiteral("서울특별시 종로구 세종대로 209");
    const QString sejongJung = QStringLiteral("서울특별시 중구 세종대로 110");
    const QString gangnamStation = QStringLiteral("서울특별시 강남구 강남대로 지하 396");
    const QString wau48 = QStringLiteral("경기도 화성시 봉담읍 와우안길 48");
    const QString gwanggyo = QStringLiteral("경기도 수원시 영통구 광교호수공원로 80");
    const QString coexBongeunsa = QStringLiteral("서울특별시 강남구 봉은사로 524");
    const QString coexYeongdong = QStringLiteral("서울특별시 강남구 영동대로 513");
    const QString raemian = QStringLiteral("서울특별시 강남구 삼성로 212");
    struct Case {
        const char *typed;
        QStringList expected;
    } cases[] = {
        {"테헤란로", {tehran152, tehran152_1}},
        {"테헤란로 152", {tehran152, tehran152_1}},
        {"테헤란로152", {tehran152, tehran152_1}},
        {"테헤란로 152-", {tehran152_1}},
        {"테헤란로 152-1", {tehran152_1}},
        {"152-1", {tehran152_1}},
        {"테헤란로 15", {tehran152, tehran152_1}},
        {"테헤란로 153", {}},
        {"세종대로", {sejongJongno, sejongJung}},
        {"세종대로 209", {sejongJongno}},
        {"중구 세종대로", {sejongJung}},
        {"지하 396", {gangnamStation}},
        {"강남대로 지하 396", {gangnamStation}},
        {"테헤란로 지하", {}},
        {"역삼동 737", {tehran152, tehran152_1}},
        {"역삼동 858", {gangnamStation}},
        {"봉담읍 와우리 12", {wau48}},
        {"와우리 산2", {}}, // 산 is no word of the address
        {"강남파이낸스센터", {tehran152}},
        {"래미안", {raemian}},
        {"코엑스", {coexBongeunsa, coexYeongdong}},
        {"06236", {tehran152, tehran152_1}},
        {"062", {gangnamStation, tehran152, tehran152_1, raemian}},
        {"0616", {coexBongeunsa, coexYeongdong}},
        {"06", {coexBongeunsa, coexYeongdong, gangnamStation, tehran152, tehran152_1, raemian}},
        {"06236 152-1", {tehran152_1}},
        // A code with a number or 지하: by code too.
        {"0 1", {sejongJung, coexBongeunsa, coexYeongdong, tehran152, tehran152_1, raemian}},
        {"06 지하", {gangnamStation}},
        {"0 지하 4", {}},
        {"강남구 테헤란로", {tehran152, tehran152_1}},
        {"수원 영통구 광교", {gwanggyo}},
        {"한누리대로", {QStringLiteral("세종특별자치시 한누리대로 2130")}},
        {"제주시 연동", {QStringLiteral("제주특별자치도 제주시 문연로 6")}},
        // Provinces as people write them.
        {"서울시 강남구 테헤란로 152", {tehran152, tehran152_1}},
        {"세종시 한누리대로", {QStringLiteral("세종특별자치시 한누리대로 2130")}},
        {"제주도 제주시 문연로 6", {QStringLiteral("제주특별자치도 제주시 문연로 6")}},
        {"서울특별시 세종대로", {sejongJongno, sejongJung}},
        {"부산시 세종대로", {}},
        {"없는길", {}},
        {"", {}},
        {"   ", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(listed(QString::fromUtf8(c.typed)), c.expected);
    }
}

TEST_F(RoadAddressLookup, WritesTheAddressAsKoreansDo)
{
    RoadAddressTable table(s_dir->filePath(QStringLiteral("Addresses.DBZ")));
    ASSERT_TRUE(table.open());
    const auto written = [&table](const char *typed) {
        const std::vector<quint32> rows = table.find(QString::fromUtf8(typed));
        return rows.empty() ? QString() : writtenAddress(table.entry(rows.front()), 100);
    };
    EXPECT_EQ(written("강남파이낸스센터"),
              QStringLiteral("서울특별시 강남구 테헤란로 152 (역삼동, 강남파이낸스센터)"));
    EXPECT_EQ(written("테헤란로 152-1"), QStringLiteral("서울특별시 강남구 테헤란로 152-1 (역삼동)"));
    EXPECT_EQ(written("와우안길 48"), QStringLiteral("경기도 화성시 봉담읍 와우안길 48"));
    EXPECT_EQ(written("수원대학교"), QStringLiteral("경기도 화성시 봉담읍 와우안길 17 (수원대학교)"));
    EXPECT_EQ(written("문연로"), QStringLiteral("제주특별자치도 제주시 문연로 6 (연동, 제주특별자치도청)"));
    // Too long with the town and the building: first the town goes, then the building.
    EXPECT_EQ(written("광교호수공원로"), QStringLiteral("경기도 수원시 영통구 광교호수공원로 80"));
    RoadAddressEntry e;
    e.roadAddress = QStringLiteral("서울특별시 강남구 테헤란로 152");
    e.town = QStringLiteral("역삼동");
    e.building = QStringLiteral("강남파이낸스센터");
    EXPECT_EQ(writtenAddress(e, 50), QStringLiteral("서울특별시 강남구 테헤란로 152 (강남파이낸스센터)"));
    EXPECT_EQ(writtenAddress(e, 20), QStringLiteral("서울특별시 강남구")); // its leading words
}
