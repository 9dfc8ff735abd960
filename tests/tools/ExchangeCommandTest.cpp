// vexal-dbz export and import: vCard and CSV from the command line.
#include "BookTest.h"
#include "RunHere.h"
#include "io/Clock.h"
#include "store/PersonRecord.h"
#include "text/Cp949.h"

#include <gtest/gtest.h>

using vexal::testing::Captured;
using vexal::testing::readFile;
using vexal::testing::runHere;
using vexal::testing::writeFile;

namespace {

class ExchangeCommand : public vexal::testing::FolderTest {
protected:
    ExchangeCommand() : FolderTest(QStringLiteral("주소록.DBZ")) { }

    QString file(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }

    void SetUp() override
    {
        FolderTest::SetUp();
        for (const char *name : {"김철수", "홍길동"}) {
            ASSERT_EQ(runHere({QStringLiteral("add"), path, QStringLiteral("Name=") + QString::fromUtf8(name),
                               QStringLiteral("Memo=첫 줄\n둘째 줄, 끝")})
                          .exitCode,
                      0);
        }
    }
};

QStringList names(const QString &book)
{
    QStringList result;
    for (const vexal::store::PersonRecord &r : vexal::testing::recordsIn(readFile(book)))
        result << vexal::store::fieldText(r, vexal::store::Field::Name);
    return result;
}

} // namespace

TEST_F(ExchangeCommand, ExportAndImportCarryTheBookOver)
{
    for (const QStringList &exportArgs :
         {QStringList{QStringLiteral("vcard")}, QStringList{QStringLiteral("csv")},
          QStringList{QStringLiteral("csv"), QStringLiteral("--cp949")}}) {
        const QString format = exportArgs.first();
        const QString out = file(format == QLatin1String("csv") ? "people.csv" : "people.vcf");
        const QString copy = file("copy.DBZ");
        QFile::remove(copy);
        Captured r = runHere(QStringList{QStringLiteral("export")} + exportArgs + QStringList{path, out});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, QStringLiteral("%1에 2명을 썼습니다.\n").arg(out));
        EXPECT_TRUE(r.err.isEmpty());

        r = runHere({QStringLiteral("import"), format, copy, out});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, QStringLiteral("%1 파일에 2명 가운데 2명을 더했습니다.\n").arg(copy));
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        EXPECT_EQ(readFile(copy), readFile(path)) << exportArgs.join(QLatin1Char(' ')).toStdString();
    }
    const QByteArray cp949 = readFile(file("people.csv"));
    EXPECT_TRUE(cp949.contains(vexal::text::toCp949(QStringLiteral("홍길동"))));
}

TEST_F(ExchangeCommand, SkippedPeopleAreListedByLineAndTheRestAdded)
{
    const QByteArray vcf =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:홍길동\r\nEND:VCARD\r\n" // line 1
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:이순신\r\nEND:VCARD\r\n" // line 5
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:이순신\r\nEND:VCARD\r\n" // line 9
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:유관순\r\nTITLE:독립운동가이자 학교 선생님\r\nEND:VCARD\r\n"; // 13
    ASSERT_TRUE(writeFile(file("in.vcf"), vcf));
    const QByteArray before = readFile(path);
    Captured r = runHere({QStringLiteral("import"), QStringLiteral("vcard"), path, file("in.vcf")});
    EXPECT_EQ(r.exitCode, 1) << "people were skipped";
    EXPECT_EQ(r.out,
              QStringLiteral("%1 파일에 4명 가운데 1명을 더했습니다 (이름 때문에 건너뛴 사람 2명, 너무 긴 글 "
                             "때문에 건너뛴 사람 1명).\n")
                  .arg(path));
    const QString in = file("in.vcf");
    EXPECT_EQ(r.err,
              QStringLiteral("%1:1: 홍길동: 이미 등록된 이름이라 건너뛰었습니다.\n"
                             "%1:9: 이순신: 5행의 사람과 이름이 같아 건너뛰었습니다.\n"
                             "%1:16: 유관순: Job 필드가 26바이트인데 이 필드에는 20바이트까지 들어갑니다.\n"
                             "%1:13: 유관순: 건너뛰었습니다 (--truncate를 주면 들어가는 만큼 저장합니다).\n")
                  .arg(in));
    EXPECT_EQ(names(path),
              (QStringList{QStringLiteral("이순신"), QStringLiteral("홍길동"), QStringLiteral("김철수")}));
    EXPECT_EQ(readFile(path).mid(vexal::store::kRecordSize), before);

    r = runHere({QStringLiteral("import"), QStringLiteral("vcard"), QStringLiteral("--rename"),
                 QStringLiteral("--truncate"), path, in});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(
        r.err.contains(QStringLiteral("%1:1: 홍길동: 이름을 바꾸어 저장했습니다: \"홍길동 (2)\"").arg(in)))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("%1:13: 유관순: 줄여서 저장했습니다.").arg(in)))
        << r.err.toStdString();
    EXPECT_EQ(names(path).mid(0, 4),
              (QStringList{QStringLiteral("홍길동 (2)"), QStringLiteral("이순신 (2)"),
                           QStringLiteral("이순신 (3)"), QStringLiteral("유관순")}));
}

TEST_F(ExchangeCommand, NoPersonMeansNothingWritten)
{
    ASSERT_TRUE(writeFile(file("empty.vcf"), "nothing here\r\n"));
    const QString fresh = file("new.DBZ");
    const Captured r = runHere({QStringLiteral("import"), QStringLiteral("vcard"), fresh, file("empty.vcf")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("파일에 사람이 없어 아무것도 쓰지 않았습니다")))
        << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(fresh));

    ASSERT_TRUE(writeFile(file("bad.csv"), "Phone\r\n02-1\r\n"));
    const QByteArray before = readFile(path);
    const Captured csv = runHere({QStringLiteral("import"), QStringLiteral("csv"), path, file("bad.csv")});
    EXPECT_EQ(csv.exitCode, 1);
    EXPECT_TRUE(csv.err.contains(QStringLiteral("Name 열이 없습니다"))) << csv.err.toStdString();
    EXPECT_EQ(readFile(path), before);
}

TEST_F(ExchangeCommand, WrongCommandLinesAreUsageErrors)
{
    const QByteArray before = readFile(path);
    const QString out = file("out.vcf");
    struct Case {
        QStringList args;
        int exitCode;
        const char *said;
    };
    const Case cases[] = {
        {{QStringLiteral("export")}, 2, "vcard나 csv"},
        {{QStringLiteral("export"), QStringLiteral("pdf"), path, out}, 2, "vcard나 csv"},
        {{QStringLiteral("export"), QStringLiteral("vcard"), QStringLiteral("--cp949"), path, out},
         2,
         "--cp949"},
        {{QStringLiteral("export"), QStringLiteral("vcard"), path}, 2, "FILE"},
        {{QStringLiteral("import"), QStringLiteral("csv"), QStringLiteral("--force"), path, out},
         2,
         "--force"},
        {{QStringLiteral("import"), QStringLiteral("vcard"), path, out, out}, 2, "FILE"},
        {{QStringLiteral("export"), QStringLiteral("vcard"), path, path}, 1, "address book itself"},
        {{QStringLiteral("import"), QStringLiteral("vcard"), path, file("missing.vcf")}, 1, "missing.vcf"},
    };
    for (const Case &c : cases) {
        const Captured r = runHere(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.said))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    EXPECT_EQ(readFile(path), before);
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_TRUE(runHere({QStringLiteral("help")}).out.contains(QLatin1String("import vcard|csv")));
}
