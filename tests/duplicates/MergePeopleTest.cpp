// Merging two records of one person: the default choice of each field, the merged record, and
// the merge on a book in a working folder of its own, with the backup, the card of the one
// removed, and the sync's ties.
#include "duplicates/MergePeople.h"

#include "BookTest.h"
#include "backup/Backup.h"
#include "io/Clock.h"
#include "store/BirthCalendar.h"
#include "store/RecordBuilder.h"
#include "sync/SyncState.h"
#include "text/Cp949.h"

#include <QDir>

#include <cstring>

#include <gtest/gtest.h>

using namespace vexal;
using namespace vexal::duplicates;
using store::Field;

namespace {

store::PersonRecord person(const char *name, const char *phone, const char *email, const char *birth,
                           store::BirthCalendar calendar, const QDateTime &saved)
{
    store::PersonInput input = store::untouchedInput();
    input.Name = QString::fromUtf8(name);
    input.Phone = QString::fromUtf8(phone);
    input.Email = QString::fromUtf8(email);
    input.Birth = QString::fromUtf8(birth);
    input.Calendar = calendar;
    return store::buildPersonRecord(input, saved).record;
}

const QDateTime kOlder(QDate(2000, 8, 1), QTime(10, 0));
const QDateTime kNewer(QDate(2000, 8, 20), QTime(10, 0));
const QDateTime kNow(QDate(2000, 8, 25), QTime(14, 3, 9));

// Made on first use: the record rules' own constants are not yet made while this file's are.
const store::PersonRecord &firstPerson()
{
    static const store::PersonRecord first =
        person("김민준", "02-555-0100", "", "1950년03월05일", store::BirthCalendar::Lunar, kOlder);
    return first;
}

const store::PersonRecord &secondPerson()
{
    static const store::PersonRecord second = person("김민준 (2)", "010-1111-2222", "kim@example.org",
                                                     "    년  월  일", store::BirthCalendar::Solar, kNewer);
    return second;
}

Side choice(const MergeChoices &c, Field f)
{
    return c[static_cast<size_t>(f)];
}

} // namespace

TEST(MergeChoice, TakesTheFieldThatIsNoPlaceholderThenTheNewer)
{
    const MergeChoices c = defaultChoices(firstPerson(), secondPerson());
    EXPECT_EQ(choice(c, Field::Email), Side::Second); // "[없음]" on the first
    EXPECT_EQ(choice(c, Field::Birth), Side::First);  // the untouched mask on the second
    EXPECT_EQ(choice(c, Field::Phone), Side::Second); // both given: the newer
    EXPECT_EQ(choice(c, Field::Name), Side::Second);
    EXPECT_EQ(defaultChoices(secondPerson(), firstPerson())[static_cast<size_t>(Field::Phone)], Side::First);
    EXPECT_TRUE(isPlaceholder(Field::Zumin, store::plainField(firstPerson(), Field::Zumin)));
    EXPECT_EQ(savedAt(firstPerson()), kOlder);
}

TEST(MergeChoice, TheMergedRecordTakesEachFieldAsStoredWithTheLunarMarker)
{
    MergeChoices c = defaultChoices(firstPerson(), secondPerson());
    c[static_cast<size_t>(Field::Name)] = Side::First;
    const store::PersonRecord merged = mergedRecord(firstPerson(), secondPerson(), c, kNow);
    EXPECT_EQ(store::fieldText(merged, Field::Name), QStringLiteral("김민준"));
    EXPECT_EQ(store::fieldText(merged, Field::Email), QStringLiteral("kim@example.org"));
    EXPECT_EQ(std::memcmp(merged.Birth, firstPerson().Birth, sizeof merged.Birth), 0);
    EXPECT_EQ(store::birthCalendar(merged), store::BirthCalendar::Lunar);
    EXPECT_EQ(savedAt(merged), kNow);
}

namespace {

// The book in the current folder, as the program keeps it.
class Merge : public vexal::testing::FolderTest {
protected:
    Merge() : FolderTest(QStringLiteral("Vexal.DBZ")) { }
    void SetUp() override
    {
        FolderTest::SetUp();
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        io::Clock::setFixed(kNow);
        const store::PersonRecord people[] = {
            vexal::testing::personNamed(QStringLiteral("이서연")), firstPerson(),
            vexal::testing::personNamed(QStringLiteral("박지호")), secondPerson()};
        ASSERT_TRUE(vexal::testing::writeFile(book.fileName(),
                                              vexal::testing::bookFrom(4, [&](int i) { return people[i]; })));
        ASSERT_EQ(book.countRecords(nullptr, false).count, 4);
    }
    void TearDown() override
    {
        io::Clock::setFixed(QDateTime());
        QDir::setCurrent(m_previous);
    }

    store::PersonStore book{QStringLiteral("Vexal.DBZ")};
    QString m_previous;
};

QStringList names(const QString &path)
{
    QStringList result;
    for (const store::PersonRecord &r : vexal::testing::recordsIn(vexal::testing::readFile(path)))
        result << store::fieldText(r, Field::Name);
    return result;
}

} // namespace

TEST_F(Merge, StoresTheMergedOneFirstRemovesBothOldOnesAndKeepsTheSecondsCard)
{
    const store::PersonRecord merged =
        mergedRecord(firstPerson(), secondPerson(), defaultChoices(firstPerson(), secondPerson()), kNow);
    const MergeResult r = mergePeople(book, 1, firstPerson(), 3, secondPerson(), merged);
    ASSERT_EQ(r.outcome, MergeOutcome::Merged) << r.error.toStdString();
    EXPECT_EQ(
        names(book.fileName()),
        (QStringList{QStringLiteral("김민준 (2)"), QStringLiteral("이서연"), QStringLiteral("박지호")}));
    EXPECT_EQ(book.recordCount(), 3);
    EXPECT_EQ(r.recordCount, 3);
    // Today's backup holds the book as it was; the card holds the second person.
    EXPECT_EQ(names(QStringLiteral("BackUp/20000825.DBX")).size(), 4);
    EXPECT_EQ(r.cardPath, QStringLiteral("BackUp/20000825 합침 1.vcf"));
    EXPECT_TRUE(vexal::testing::readFile(r.cardPath).contains("010-1111-2222"));
}

TEST_F(Merge, RefusesWhenTheBookNoLongerHoldsTheTwoWhereTheyWere)
{
    const QByteArray before = vexal::testing::readFile(book.fileName());
    const store::PersonRecord merged =
        mergedRecord(firstPerson(), secondPerson(), defaultChoices(firstPerson(), secondPerson()), kNow);
    EXPECT_EQ(mergePeople(book, 1, firstPerson(), 2, secondPerson(), merged).outcome,
              MergeOutcome::BookChanged);
    EXPECT_EQ(mergePeople(book, 1, firstPerson(), 1, firstPerson(), merged).outcome, MergeOutcome::NoRecord);
    EXPECT_EQ(mergePeople(book, 1, firstPerson(), 4, secondPerson(), merged).outcome, MergeOutcome::NoRecord);
    EXPECT_EQ(vexal::testing::readFile(book.fileName()), before);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("Temporary.mrg")));
}

TEST_F(Merge, TheMergedOneKeepsTheFirstsCardAndTheSecondsCardIsLeftForTheSyncToRemove)
{
    sync::SyncState state;
    state.url = QStringLiteral("https://dav.example.org/a/");
    const QByteArray first = store::plainField(firstPerson(), Field::Name);
    const QByteArray second = store::plainField(secondPerson(), Field::Name);
    state.byName.insert(first,
                        {QStringLiteral("/a/1.vcf"), "\"e1\"", QStringLiteral("u1"), QByteArray(40, 'a'),
                         false, first, QByteArray(), false});
    state.byName.insert(second,
                        {QStringLiteral("/a/2.vcf"), "\"e2\"", QStringLiteral("u2"), QByteArray(40, 'b'),
                         false, second, QByteArray(), false});
    const QString statePath = sync::syncStatePath(book.fileName());
    ASSERT_TRUE(state.save(statePath));

    // The merged one takes the second one's name.
    const store::PersonRecord merged =
        mergedRecord(firstPerson(), secondPerson(), defaultChoices(firstPerson(), secondPerson()), kNow);
    ASSERT_EQ(mergePeople(book, 1, firstPerson(), 3, secondPerson(), merged).outcome, MergeOutcome::Merged);
    sync::SyncState after;
    ASSERT_TRUE(after.load(statePath));
    ASSERT_EQ(after.byName.size(), 2);
    EXPECT_EQ(after.byName.value(second).path, QStringLiteral("/a/1.vcf"));
    const sync::CardLink away = after.byName.value(mergedAwayName(second));
    EXPECT_EQ(away.path, QStringLiteral("/a/2.vcf"));
    EXPECT_FALSE(names(book.fileName()).contains(text::fromCp949(away.name)));
}
