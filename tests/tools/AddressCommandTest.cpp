// vexal-dbz address import and address find: the road-name address table from the published
// files, and the rows the postal code window lists, for scripts.
#include "../search/addressfixture.h"
#include "BookTest.h"
#include "RunHere.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace support = vexal::testing;
namespace addresstest = vexal::addresstest;

namespace {

class AddressCommand : public support::FolderTest {
protected:
    AddressCommand() : FolderTest(QStringLiteral("Addresses.DBZ")) { }

    QString in(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
};

} // namespace

TEST_F(AddressCommand, ImportsEveryFileAndFindsAsTheWindowDoes)
{
    const std::vector<addresstest::Address> &all = addresstest::realAddresses();
    const std::vector<addresstest::Address> seoul(all.begin(), all.begin() + 8),
        rest(all.begin() + 8, all.end());
    ASSERT_TRUE(addresstest::writeZip(
        in("서울특별시.zip"),
        {{QStringLiteral("서울특별시.txt"),
          addresstest::addressFile(seoul, addresstest::Layout::PostalCode, addresstest::Encoding::Cp949)}}));
    QByteArray restFile =
        addresstest::addressFile(rest, addresstest::Layout::RoadName, addresstest::Encoding::Utf8)
        + "bad|row\r\n";
    ASSERT_TRUE(addresstest::writeBytes(in("나머지.txt"), restFile));

    // As a program: the command is there and says what it did.
    QProcess p;
    p.start(
        QStringLiteral(VEXAL_DBZ_PROGRAM),
        {QStringLiteral("address"), QStringLiteral("import"), in("서울특별시.zip"), in("나머지.txt"), path});
    ASSERT_TRUE(p.waitForFinished(60000)) << p.errorString().toStdString();
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("주소 %1개를 썼습니다").arg(all.size()))) << out.toStdString();
    EXPECT_TRUE(
        err.contains(QStringLiteral("나머지.txt:%1: 열이 24개가 아니라 2개입니다. 이 행은 건너뛰었습니다.")
                         .arg(rest.size() + 1)))
        << err.toStdString();

    const support::Captured found = support::runHere(
        {QStringLiteral("address"), QStringLiteral("find"), path, QStringLiteral("세종대로")});
    EXPECT_EQ(found.exitCode, 0) << found.err.toStdString();
    EXPECT_EQ(
        found.out,
        QStringLiteral("03171,서울특별시 종로구 세종대로 209,서울특별시 종로구 세종로 77-6,정부서울청사\r\n"
                       "04524,서울특별시 중구 세종대로 110,서울특별시 중구 태평로1가 31,서울특별시청\r\n"));
}

TEST_F(AddressCommand, RefusesOtherFilesAndKeepsTheTable)
{
    ASSERT_TRUE(addresstest::writeBytes(in("a.txt"),
                                        addresstest::addressFile(addresstest::realAddresses(),
                                                                 addresstest::Layout::RoadName,
                                                                 addresstest::Encoding::Cp949)));
    ASSERT_EQ(
        support::runHere({QStringLiteral("address"), QStringLiteral("import"), in("a.txt"), path}).exitCode,
        0);
    const QByteArray before = support::readFile(path);
    ASSERT_TRUE(addresstest::writeBytes(in("zipcode.csv"), "SEQ,ZIPCODE,SIDO,GUGUN,DONG,BUNJI\r\n"));

    const support::Captured r =
        support::runHere({QStringLiteral("address"), QStringLiteral("import"), in("zipcode.csv"), path});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("juso.go.kr"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("표를 쓰지 않았습니다"))) << r.err.toStdString();
    EXPECT_EQ(support::readFile(path), before);

    EXPECT_EQ(support::runHere({QStringLiteral("address"), QStringLiteral("import"), path}).exitCode, 2);
    EXPECT_EQ(
        support::runHere({QStringLiteral("address"), QStringLiteral("find"), in("none"), QStringLiteral("x")})
            .exitCode,
        1);
}
