// The same person twice: the keys compared, the pairs of a small book, and the pairs the user
// marked "다른 사람".
#include "duplicates/DuplicatePairs.h"

#include "BookTest.h"
#include "store/RecordBuilder.h"
#include "text/Cp949.h"

#include <ostream>

#include <gtest/gtest.h>

using namespace vexal;
using namespace vexal::duplicates;
using vexal::text::toCp949;

namespace {

struct KeyCase {
    const char *what;
    QByteArray (*key)(const QByteArray &);
    const char *a;
    const char *b;
    bool same;
};

std::ostream &operator<<(std::ostream &os, const KeyCase &c)
{
    return os << c.what;
}

class Keys : public ::testing::TestWithParam<KeyCase> { };

TEST_P(Keys, MatchWhatIsOnePerson)
{
    const QByteArray a = GetParam().key(toCp949(QString::fromUtf8(GetParam().a)));
    const QByteArray b = GetParam().key(toCp949(QString::fromUtf8(GetParam().b)));
    EXPECT_EQ(!a.isEmpty() && a == b, GetParam().same);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Keys,
    ::testing::Values(KeyCase{"digits only", numberKey, "010-1234-5678", "010 1234 5678", true},
                      KeyCase{"another number", numberKey, "010-1234-5678", "010-1234-5679", false},
                      KeyCase{"the placeholder", numberKey, "[없음]", "[없음]", false},
                      KeyCase{"too few digits", numberKey, "123-45", "12345", false},
                      KeyCase{"e-mail in any case", emailKey, "Kim@Example.ORG", "kim@example.org", true},
                      KeyCase{"e-mail placeholder", emailKey, "[없음]", "[없음]", false},
                      KeyCase{"name with spaces", nameKey, "김 민 준", "김민준", true},
                      KeyCase{"name with numbering", nameKey, "김민준 (2)", "김민준", true},
                      KeyCase{"name with a word in brackets", nameKey, "김민준 (회사)", "김민준", false},
                      KeyCase{"another name", nameKey, "김민준", "김민수", false}));

store::PersonRecord person(const char *name, const char *phone, const char *mobile, const char *email)
{
    store::PersonInput input = store::untouchedInput();
    input.Name = QString::fromUtf8(name);
    input.Phone = QString::fromUtf8(phone);
    input.HandPhone = QString::fromUtf8(mobile);
    input.Email = QString::fromUtf8(email);
    return store::buildPersonRecord(input, vexal::testing::fixedTime()).record;
}

class Duplicates : public vexal::testing::FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        const store::PersonRecord people[] = {
            person("김민준", "02-555-0100", "", "kim@example.org"), // 0
            person("이서연", "02-555-0200", "", ""),                // 1
            person("김민준 (2)", "", "010-1111-2222", ""),          // 2: 0 by name
            person("민준", "", "", "KIM@example.org"),              // 3: 0 by e-mail
            person("박지호", "025550200", "", ""),                  // 4: 1 by number
            person("최유나", "", "010-1111-2222", ""),              // 5: 2 by number
            person("정하은", "", "", ""),                           // 6: none
            person("한", "010-1111-2222", "", ""),                  // 7: 2 by number (phone to mobile)
        };
        ASSERT_TRUE(vexal::testing::writeFile(
            path, vexal::testing::bookFrom(std::size(people), [&](int i) { return people[i]; })));
    }
};

} // namespace

TEST_F(Duplicates, PairsTheLikelyOnesWithTheirReasons)
{
    const DuplicateList list = findDuplicates(path);
    ASSERT_TRUE(list.status) << list.status.message().toStdString();
    struct Expected {
        qint64 first, second;
        unsigned reasons;
    };
    // 5 and 7 share 2's mobile number: each is paired with 2, the first of the three.
    const Expected expected[] = {
        {0, 2, SameName}, {0, 3, SameEmail}, {1, 4, SameNumber}, {2, 5, SameNumber}, {2, 7, SameNumber}};
    ASSERT_EQ(list.pairs.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(list.pairs[i].first, expected[i].first) << i;
        EXPECT_EQ(list.pairs[i].second, expected[i].second) << i;
        EXPECT_EQ(list.pairs[i].reasons, expected[i].reasons) << i;
    }
    QString firstName;
    QString secondName;
    ASSERT_TRUE(pairNames(path, list.pairs[0], &firstName, &secondName));
    EXPECT_EQ(firstName, QStringLiteral("김민준"));
    EXPECT_EQ(secondName, QStringLiteral("김민준 (2)"));
    EXPECT_EQ(reasonText(SameNumber | SameName), QStringLiteral("같은 전화 번호, 같은 이름"));
}

TEST_F(Duplicates, PairsMarkedDistinctAreRememberedAndLeftOut)
{
    const QString marks = distinctPairsPath(path);
    EXPECT_EQ(marks, dir.filePath(QStringLiteral("VEXAL.DIF")));
    ASSERT_TRUE(addDistinctPair(marks, toCp949(QStringLiteral("박지호")), toCp949(QStringLiteral("이서연"))));
    ASSERT_TRUE(
        addDistinctPair(marks, toCp949(QStringLiteral("김민준 (2)")), toCp949(QStringLiteral("김민준"))));
    QSet<QByteArray> distinct;
    ASSERT_TRUE(readDistinctPairs(marks, &distinct));
    EXPECT_EQ(distinct.size(), 2);
    const DuplicateList list = findDuplicates(path, distinct);
    ASSERT_EQ(list.pairs.size(), 3u);
    EXPECT_EQ(list.pairs[0].second, 3);
}

TEST_F(Duplicates, AMissingMarksFileIsEmptyAndAMissingBookAFailure)
{
    QSet<QByteArray> distinct;
    EXPECT_TRUE(readDistinctPairs(dir.filePath(QStringLiteral("none.DIF")), &distinct));
    EXPECT_TRUE(distinct.isEmpty());
    EXPECT_FALSE(findDuplicates(dir.filePath(QStringLiteral("none.DBZ"))).status);
}
