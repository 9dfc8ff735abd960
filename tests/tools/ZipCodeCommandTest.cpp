// vexal-dbz zipcode import: building ZipCode.DBZ from the postal service's CSV list.
#include "../search/zipfixture.h"
#include "BookTest.h"
#include "RunHere.h"

#include <QBuffer>
#include <QProcess>

#include <gtest/gtest.h>

namespace support = vexal::testing;
namespace ziptest = vexal::ziptest;

namespace {

class ZipCodeCommand : public support::FolderTest {
protected:
    ZipCodeCommand() : FolderTest(QStringLiteral("ZipCode.DBZ")) { }

    QString csv() const { return dir.filePath(QStringLiteral("zipcode.csv")); }
    QStringList importArgs() const
    {
        return {QStringLiteral("zipcode"), QStringLiteral("import"), csv(), path};
    }
};

} // namespace

TEST_F(ZipCodeCommand, ImportsGoodRowsAndReportsBadOnesByLine)
{
    ASSERT_TRUE(support::writeFile(csv(),
                                   ziptest::csvOf({
                                       QStringLiteral("SEQ,ZIPCODE,SIDO,GUGUN,DONG,BUNJI"),
                                       QStringLiteral("1,135-080,서울,강남구,역삼동,"),
                                       QStringLiteral("2,135-907,서울,강남구,역삼1동"),
                                       QStringLiteral("3,410-767,경기,고양시 일산동구,마두1동,"),
                                       QStringLiteral("4,41O-767,경기,고양시 일산서구,대화동,"),
                                   })));
    // As a program: the command is there and says what it did.
    QProcess p;
    p.start(QStringLiteral(VEXAL_DBZ_PROGRAM), importArgs());
    ASSERT_TRUE(p.waitForFinished(60000)) << p.errorString().toStdString();
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
    EXPECT_EQ(support::readFile(path),
              ziptest::tableOf({
                  {"135-080", "서울", "강남구", "역삼동", ""},
                  {"410-767", "경기", "고양시", "마두1동", ""},
              }));
    const QStringList errLines = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(errLines.size(), 2) << err.toStdString();
    EXPECT_TRUE(errLines.at(0).contains(QStringLiteral("zipcode.csv:3: 열이 6개가 아니라 5개입니다")))
        << err.toStdString();
    EXPECT_TRUE(errLines.at(1).contains(QStringLiteral("zipcode.csv:5: 우편번호 \"41O-767\"")))
        << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("2행을 썼습니다"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("1행은 이름을 줄여"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("2행은 건너뛰었습니다"))) << out.toStdString();
}

TEST_F(ZipCodeCommand, NothingUsableWritesNothingAndFails)
{
    const QByteArray old = ziptest::fixtureTable();
    ASSERT_TRUE(support::writeFile(path, old));
    ASSERT_TRUE(support::writeFile(csv(),
                                   ziptest::csvOf({QStringLiteral("SEQ,ZIPCODE,SIDO,GUGUN,DONG,BUNJI"),
                                                   QStringLiteral("1;135-080;서울;강남구;역삼동;")})));
    vexal::testing::Captured r = vexal::testing::runHere(importArgs());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral(":2: 열이 6개가 아니라 1개입니다"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("표를 쓰지 않았습니다"))) << r.err.toStdString();
    EXPECT_EQ(support::readFile(path), old);

    // A CSV that is not there.
    ASSERT_TRUE(QFile::remove(csv()));
    r = vexal::testing::runHere(importArgs());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("zipcode.csv"))) << r.err.toStdString();
    EXPECT_EQ(support::readFile(path), old);
    EXPECT_EQ(files(), QStringList{QStringLiteral("ZipCode.DBZ")});
}

TEST_F(ZipCodeCommand, AFailedWriteKeepsTheOldTable)
{
    const QByteArray old = ziptest::fixtureTable();
    ASSERT_TRUE(support::writeFile(path, old));
    // A list without a header line: its first line is already a data row and has to be imported
    // for the command to get as far as the rename.
    ASSERT_TRUE(support::writeFile(csv(), ziptest::csvOf({QStringLiteral("1,135-080,서울,강남구,역삼동,")})));
    support::FaultyFileSystem fs;
    // The rename is the last step, which puts the finished new table in place of the old one.
    // Failing there is the latest point at which the old table can still be kept.
    fs.failRenameAt = 1;
    vexal::io::ScopedFileSystem scoped(&fs);
    const vexal::testing::Captured r = vexal::testing::runHere(importArgs());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("rename"))) << r.err.toStdString();
    EXPECT_EQ(support::readFile(path), old);
    // The old table and the CSV are left; the temporary file has to be removed after the failed
    // rename.
    EXPECT_EQ(files(), (QStringList{QStringLiteral("ZipCode.DBZ"), QStringLiteral("zipcode.csv")}));
}

TEST_F(ZipCodeCommand, WrongCommandLinesAreUsageErrors)
{
    ASSERT_TRUE(support::writeFile(csv(), ziptest::csvOf({QStringLiteral("1,135-080,서울,강남구,역삼동,")})));
    const QList<QStringList> wrong = {
        {QStringLiteral("zipcode")},
        {QStringLiteral("zipcode"), QStringLiteral("export"), csv(), path},
        {QStringLiteral("zipcode"), QStringLiteral("import"), csv()},
        {QStringLiteral("zipcode"), QStringLiteral("import"), csv(), path, path},
        {QStringLiteral("zipcode"), QStringLiteral("import"), csv(), QString()},
    };
    for (const QStringList &args : wrong) {
        const vexal::testing::Captured r = vexal::testing::runHere(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("사용법: vexal-dbz"))) << r.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(vexal::testing::runHere({QStringLiteral("help")})
                    .out.contains(QStringLiteral("zipcode import CSV ZIPDBZ")));
}
