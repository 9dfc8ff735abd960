// vexal-dbz duplicates, run in this process.
#include "BookTest.h"
#include "RunHere.h"
#include "duplicates/DuplicatePairs.h"
#include "text/Cp949.h"

#include <gtest/gtest.h>

using vexal::testing::Captured;
using vexal::testing::runHere;

class DuplicatesCommand : public vexal::testing::FolderTest { };

TEST_F(DuplicatesCommand, PrintsThePairsAsCsvLeavingOutThoseMarkedDistinct)
{
    for (const QStringList &person :
         {QStringList{QStringLiteral("Name=김민준"), QStringLiteral("Email=kim@example.org")},
          QStringList{QStringLiteral("Name=김민준 (2)")},
          QStringList{QStringLiteral("Name=이, 서연"), QStringLiteral("Email=Kim@Example.org")}}) {
        ASSERT_EQ(runHere(QStringList{QStringLiteral("add"), path} + person).exitCode, 0);
    }
    Captured r = runHere({QStringLiteral("duplicates"), path});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out,
              QStringLiteral("First,Second,FirstName,SecondName,Reason\r\n"
                             "1,3,\"이, 서연\",김민준,같은 전자 메일 주소\r\n"
                             "2,3,김민준 (2),김민준,같은 이름\r\n"));
    ASSERT_TRUE(vexal::duplicates::addDistinctPair(vexal::duplicates::distinctPairsPath(path),
                                                   vexal::text::toCp949(QStringLiteral("김민준")),
                                                   vexal::text::toCp949(QStringLiteral("이, 서연"))));
    r = runHere({QStringLiteral("duplicates"), path});
    EXPECT_EQ(r.out,
              QStringLiteral("First,Second,FirstName,SecondName,Reason\r\n"
                             "2,3,김민준 (2),김민준,같은 이름\r\n"));

    EXPECT_EQ(runHere({QStringLiteral("duplicates")}).exitCode, 2);
    EXPECT_EQ(runHere({QStringLiteral("duplicates"), dir.filePath(QStringLiteral("none.DBZ"))}).exitCode, 1);
}
