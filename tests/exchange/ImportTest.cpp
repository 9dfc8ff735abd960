// Importing people: the add dialog's record rules for every person, duplicates and text that
// does not fit reported with their lines, and one safe rewrite for the whole import.
#include "BookTest.h"
#include "ExchangeTestSupport.h"
#include "exchange/PeopleImport.h"
#include "exchange/VCard.h"
#include "text/Cp949.h"

#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

#include <gtest/gtest.h>

using namespace vexal::exchange;
using vexal::store::Field;
using vexal::testing::FaultyFileSystem;
using vexal::testing::fixedTime;
using vexal::testing::namesIn;

namespace {

const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80");

// A vCard 4.0 file of one card per entry; each entry is the card's lines after VERSION.
QByteArray vcards(const QList<QStringList> &cards)
{
    QByteArray data;
    for (const QStringList &lines : cards) {
        data += "BEGIN:VCARD\r\nVERSION:4.0\r\n";
        for (const QString &line : lines)
            data += line.toUtf8() + "\r\n";
        data += "END:VCARD\r\n";
    }
    return data;
}

class Import : public vexal::testing::BookTest {
protected:
    ImportReport importVCards(const QByteArray &data, const ImportOptions &options = ImportOptions())
    {
        const QString in = dir.filePath(QStringLiteral("in.vcf"));
        EXPECT_TRUE(vexal::testing::writeFile(in, data));
        return importVCardFile(store, in, options, fixedTime());
    }

    ImportReport importCsv(const QByteArray &data, const ImportOptions &options = ImportOptions())
    {
        const QString in = dir.filePath(QStringLiteral("in.csv"));
        EXPECT_TRUE(vexal::testing::writeFile(in, data));
        return importCsvFile(store, in, options, fixedTime());
    }

    QStringList bookFiles() const
    {
        QStringList names = files();
        names.removeAll(QStringLiteral("in.vcf"));
        names.removeAll(QStringLiteral("in.csv"));
        return names;
    }
};

} // namespace

TEST_F(Import, NewPeopleComeFirstInFileOrderAndTheOldOnesFollowUnchanged)
{
    makeBook(vexal::testing::bookOf({QStringLiteral("가"), QStringLiteral("나")}));
    const QByteArray old = book();
    const ImportReport r = importVCards(vcards({{QStringLiteral("FN:다")}, {QStringLiteral("FN:라")}}));
    ASSERT_EQ(r.end, ImportEnd::Written) << r.error.toStdString();
    EXPECT_EQ(r.found, 2);
    EXPECT_EQ(r.imported, 2);
    EXPECT_EQ(r.recordCount, 4);
    EXPECT_EQ(store.recordCount(), 4) << "the store takes the new file's count";
    EXPECT_EQ(r.rewrites, 1);
    EXPECT_EQ(namesIn(book()),
              (QStringList{QStringLiteral("다"), QStringLiteral("라"), QStringLiteral("가"),
                           QStringLiteral("나")}));
    EXPECT_EQ(book().mid(2 * vexal::store::kRecordSize), old) << "old records byte for byte";
    EXPECT_EQ(bookFiles(), QStringList{QStringLiteral("VEXAL.DBZ")}) << "no temporary file is left";
}

TEST_F(Import, DuplicatesAreReportedWithTheirLinesAndSkipped)
{
    makeBook(vexal::testing::bookOf({QStringLiteral("홍길동")}));
    const QByteArray old = book();
    const ImportReport r = importVCards(vcards({
        {QStringLiteral("FN:홍길동")},                             // line 1: stored already
        {QStringLiteral("FN:김철수")},                             // line 5
        {QStringLiteral("FN:홍길동 ")},                            // line 9: differs by a blank
        {QStringLiteral("FN:김철수"), QStringLiteral("TEL:02-1")}, // line 13: same as line 5
    }));
    ASSERT_EQ(r.end, ImportEnd::Written);
    EXPECT_EQ(r.imported, 2);
    EXPECT_EQ(r.duplicates, 2);
    EXPECT_EQ(r.skipped(), 2);
    ASSERT_EQ(r.people.size(), 4);
    EXPECT_EQ(r.people[0].outcome, PersonOutcome::Duplicate);
    EXPECT_EQ(r.people[0].line, 1);
    EXPECT_EQ(r.people[0].sameNameLine, 0) << "in the book";
    EXPECT_EQ(r.people[2].outcome, PersonOutcome::Imported);
    EXPECT_EQ(r.people[3].outcome, PersonOutcome::Duplicate);
    EXPECT_EQ(r.people[3].line, 13);
    EXPECT_EQ(r.people[3].sameNameLine, 5);
    EXPECT_EQ(namesIn(book()),
              (QStringList{QStringLiteral("김철수"), QStringLiteral("홍길동 "), QStringLiteral("홍길동")}));
    EXPECT_EQ(vexal::store::fieldText(vexal::testing::recordFrom(book(), 0), Field::Phone), QString())
        << "the first 김철수 is kept, not the later one";
}

TEST_F(Import, RenameNumbersNamesWithinTheFieldsBytes)
{
    makeBook(vexal::testing::bookOf({QStringLiteral("홍길동"), QStringLiteral("가나다라마")}));
    ImportOptions options;
    options.rename = true;
    const ImportReport r = importVCards(vcards({{QStringLiteral("FN:홍길동")},
                                                {QStringLiteral("FN:홍길동")},
                                                {QStringLiteral("FN:가나다라마")},
                                                {QStringLiteral("FN:홍길동 (2)")}}),
                                        options);
    ASSERT_EQ(r.end, ImportEnd::Written);
    EXPECT_EQ(r.imported, 4);
    EXPECT_EQ(r.renamed, 4);
    EXPECT_EQ(r.skipped(), 0);
    ASSERT_EQ(r.people.size(), 4);
    EXPECT_EQ(r.people[1].storedName, QStringLiteral("홍길동 (3)"));
    EXPECT_EQ(r.people[1].sameNameLine, 0)
        << "the name was stored before the first of the file took its number";
    EXPECT_EQ(namesIn(book()).mid(0, 4),
              (QStringList{QStringLiteral("홍길동 (2)"), QStringLiteral("홍길동 (3)"),
                           QStringLiteral("가나다 (2)"), QStringLiteral("홍길동 (4)")}));

    const auto none = [](const QByteArray &) { return false; };
    EXPECT_EQ(numberedName("abcdefghij", 10, none), QByteArray("abcdef (2)"));
    EXPECT_EQ(numberedName(vexal::text::toCp949(QStringLiteral("가나다라마")), 10, none),
              vexal::text::toCp949(QStringLiteral("가나다 (2)")))
        << "a double-byte character is never split";
    const auto upTo10 = [](const QByteArray &n) { return !n.endsWith("(10)"); };
    EXPECT_EQ(numberedName("abcdefghij", 10, upTo10), QByteArray("abcde (10)"));
    EXPECT_EQ(numberedName("abc", 4, none), QByteArray()) << "no room for a number";
}

TEST_F(Import, TextThatDoesNotFitIsReportedPerPersonWithTheLine)
{
    const QByteArray data = vcards({
        {QStringLiteral("FN:김"), QStringLiteral("NOTE:") + QString(151, QChar(0xAC00))}, // 302 bytes
        {QStringLiteral("FN:이"), QStringLiteral("TITLE:가수") + kEmoji,
         QStringLiteral("EMAIL:") + kEmoji},          // emoji
        {QStringLiteral("FN:가나다라마바")},          // 12-byte name
        {QStringLiteral("EMAIL:nobody@example.com")}, // no name
        {QStringLiteral("FN:박")},
    });
    const ImportReport r = importVCards(data);
    ASSERT_EQ(r.end, ImportEnd::Written);
    EXPECT_EQ(r.imported, 2);
    EXPECT_EQ(r.tooLong, 2);
    EXPECT_EQ(r.unencodable, 1);
    EXPECT_EQ(r.noName, 0);
    ASSERT_EQ(r.people.size(), 5);

    const PersonReport &kim = r.people[0];
    EXPECT_EQ(kim.outcome, PersonOutcome::TooLong);
    ASSERT_EQ(kim.issues.size(), 1);
    EXPECT_EQ(kim.issues[0].field, Field::Memo);
    EXPECT_EQ(kim.issues[0].line, 4);
    EXPECT_EQ(kim.issues[0].bytes, 302);
    EXPECT_EQ(kim.issues[0].limit, 300);

    const PersonReport &lee = r.people[1];
    EXPECT_EQ(lee.outcome, PersonOutcome::Unencodable);
    ASSERT_EQ(lee.issues.size(), 2) << "every field is named, the e-mail's placeholder does not hide it";
    EXPECT_EQ(lee.issues[0].field, Field::Email);
    EXPECT_EQ(lee.issues[0].line, 10);
    EXPECT_EQ(lee.issues[0].characters, kEmoji);
    EXPECT_EQ(lee.issues[1].field, Field::Job);
    EXPECT_EQ(lee.issues[1].line, 9);

    EXPECT_EQ(r.people[2].outcome, PersonOutcome::TooLong);
    EXPECT_EQ(r.people[2].issues[0].field, Field::Name);
    // a card without a name comes in under its e-mail address's part before "@"
    EXPECT_EQ(r.people[3].outcome, PersonOutcome::Imported);
    EXPECT_EQ(r.people[3].nameSource, NameSource::Email);
    EXPECT_EQ(r.people[3].line, 16);
    EXPECT_FALSE(r.people[3].shortened);
    EXPECT_EQ(namesIn(book()), (QStringList{QStringLiteral("nobody"), QStringLiteral("박")}));
}

// A name made from an organisation, an e-mail address or a number and cut to fit is reported
// as shortened, like any other cut.
TEST_F(Import, AFallbackNameCutToFitIsReported)
{
    ImportOptions options;
    options.truncate = true;
    const ImportReport r =
        importVCards(vcards({
                         {QStringLiteral("FN:张伟"), QStringLiteral("TEL;TYPE=CELL:010-1000-0001")},
                         {QStringLiteral("EMAIL:somebody.long@example.com")},
                         {QStringLiteral("EMAIL:kim@example.com")},
                     }),
                     options);
    ASSERT_EQ(r.end, ImportEnd::Written);
    ASSERT_EQ(r.people.size(), 3);
    EXPECT_EQ(r.people[0].nameSource, NameSource::Number);
    EXPECT_TRUE(r.people[0].shortened);
    EXPECT_TRUE(r.people[1].shortened);
    EXPECT_FALSE(r.people[2].shortened);
    EXPECT_EQ(
        namesIn(book()),
        (QStringList{QStringLiteral("010-1000-0"), QStringLiteral("somebody.l"), QStringLiteral("kim")}));
}

TEST_F(Import, TruncateStoresWhatFitsAndStillReportsIt)
{
    ImportOptions options;
    options.truncate = true;
    const ImportReport r =
        importVCards(vcards({
                         {QStringLiteral("FN:김"), QStringLiteral("NOTE:") + QString(151, QChar(0xAC00))},
                         {QStringLiteral("FN:이"), QStringLiteral("TITLE:가수") + kEmoji},
                         {QStringLiteral("FN:가나다라마바")},
                         {QStringLiteral("FN:") + kEmoji}, // nothing of the name can be stored
                     }),
                     options);
    ASSERT_EQ(r.end, ImportEnd::Written);
    EXPECT_EQ(r.imported, 3);
    EXPECT_EQ(r.shortened, 3);
    EXPECT_EQ(r.noName, 1);
    EXPECT_TRUE(r.people[0].shortened);
    EXPECT_EQ(r.people[0].issues.size(), 1);
    EXPECT_EQ(r.people[2].storedName, QStringLiteral("가나다라마"));
    const std::vector<vexal::store::PersonRecord> records = vexal::testing::recordsIn(book());
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(vexal::store::fieldText(records[0], Field::Memo), QString(150, QChar(0xAC00)));
    EXPECT_EQ(vexal::store::fieldText(records[1], Field::Job), QStringLiteral("가수"));
}

TEST_F(Import, NothingIsWrittenWhenThereIsNoPersonToAdd)
{
    makeBook(vexal::testing::bookOf({QStringLiteral("홍길동")}));
    const QByteArray old = book();
    const QByteArray inputs[] = {
        QByteArray(), // an empty file
        QByteArray("no card here\r\n"),
        vcards({{QStringLiteral("FN:홍길동")}, {QStringLiteral("N:;;;;")}}), // a duplicate and no name
    };
    for (const QByteArray &data : inputs) {
        FaultyFileSystem fs;
        vexal::io::ScopedFileSystem scoped(&fs);
        const ImportReport r = importVCards(data);
        EXPECT_EQ(r.end, ImportEnd::NothingToAdd);
        EXPECT_EQ(r.imported, 0);
        EXPECT_EQ(r.rewrites, 0);
        EXPECT_EQ(fs.writes, 0) << data.toStdString();
        EXPECT_EQ(fs.renames, 0);
        EXPECT_EQ(book(), old);
    }
    // A missing book is not created for nobody.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(importVCards(vcards({{QStringLiteral("N:;;;;")}})).end, ImportEnd::NothingToAdd);
    EXPECT_FALSE(QFile::exists(store.fileName()));
    // ...but it is for somebody.
    EXPECT_EQ(importVCards(vcards({{QStringLiteral("FN:새사람")}})).end, ImportEnd::Written);
    EXPECT_EQ(namesIn(book()), QStringList{QStringLiteral("새사람")});
}

TEST_F(Import, TenThousandPeopleTakeOneRewrite)
{
    makeBook(vexal::testing::numberedBook(3));
    const QByteArray old = book();
    QByteArray data;
    data.reserve(10000 * 120);
    for (int i = 0; i < 10000; ++i) {
        data += "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + QStringLiteral("사람%1").arg(i).toUtf8()
            + "\r\nTEL;TYPE=cell:010-0000-" + QByteArray::number(i)
            + "\r\nNOTE:줄 하나\\n줄 둘\r\nEND:VCARD\r\n";
    }
    FaultyFileSystem fs;
    fs.failOpenOnlyFor = QStringLiteral("Temporary.tmp"); // counts the temporary file's opens only
    ImportReport r;
    QElapsedTimer timer;
    timer.start();
    {
        vexal::io::ScopedFileSystem scoped(&fs);
        r = importVCards(data);
    }
    const qint64 ms = timer.elapsed();
    ASSERT_EQ(r.end, ImportEnd::Written) << r.error.toStdString();
    EXPECT_EQ(r.imported, 10000);
    EXPECT_EQ(r.rewrites, 1);
    EXPECT_EQ(fs.opens, 1) << "one temporary file";
    EXPECT_EQ(fs.renames, 1) << "one replace";
    EXPECT_EQ(r.recordCount, 10003);
    const QByteArray now = book();
    ASSERT_EQ(now.size(), 10003 * vexal::store::kRecordSize);
    EXPECT_EQ(now.mid(10000 * vexal::store::kRecordSize), old);
    EXPECT_EQ(vexal::store::fieldText(vexal::testing::recordFrom(now, 9999), Field::Name),
              QStringLiteral("사람9999"));
    EXPECT_EQ(vexal::store::fieldText(vexal::testing::recordFrom(now, 0), Field::Memo),
              QStringLiteral("줄 하나\r\n줄 둘"));
    EXPECT_LT(ms, 30000) << "an import is one pass, not one rewrite per person";
}

TEST_F(Import, FailuresLeaveTheBookAsItWas)
{
    makeBook(vexal::testing::bookOf({QStringLiteral("가"), QStringLiteral("나")}));
    const QByteArray old = book();
    const QByteArray data = vcards({{QStringLiteral("FN:다")}});

    {
        FaultyFileSystem fs;
        fs.free = 2 * old.size() + vexal::store::kRecordSize; // the new record does not fit
        vexal::io::ScopedFileSystem scoped(&fs);
        EXPECT_EQ(importVCards(data).end, ImportEnd::NoRoom);
        EXPECT_EQ(fs.writes, 0);
    }
    {
        FaultyFileSystem fs;
        fs.failWriteAt = 1;
        vexal::io::ScopedFileSystem scoped(&fs);
        const ImportReport r = importVCards(data);
        EXPECT_TRUE(r.end == ImportEnd::Failed || r.end == ImportEnd::ReplaceFailed);
        EXPECT_TRUE(r.error.contains(vexal::io::errorText(ENOSPC))) << r.error.toStdString();
    }
    {
        vexal::testing::RenameRefused fs;
        vexal::io::ScopedFileSystem scoped(&fs);
        EXPECT_EQ(importVCards(data).end, ImportEnd::ReplaceFailed);
    }
    {
        FaultyFileSystem fs;
        fs.failReadsAfterOpening = QStringLiteral("VEXAL.DBZ");
        fs.failReadAt = 1; // reading the stored names
        fs.failErrno = EIO;
        vexal::io::ScopedFileSystem scoped(&fs);
        EXPECT_EQ(importVCards(data).end, ImportEnd::Failed);
    }
    EXPECT_EQ(book(), old);
    EXPECT_EQ(bookFiles(), QStringList{QStringLiteral("VEXAL.DBZ")});

    const ImportReport missing =
        importVCardFile(store, dir.filePath(QStringLiteral("none.vcf")), ImportOptions(), fixedTime());
    EXPECT_EQ(missing.end, ImportEnd::SourceFailed);
    EXPECT_TRUE(missing.error.contains(QLatin1String("none.vcf")));
    const ImportReport unclosed = importCsv("Name\r\n\"김\r\n");
    EXPECT_EQ(unclosed.end, ImportEnd::SourceFailed);
    EXPECT_TRUE(unclosed.error.contains(QLatin1String("in.csv"))) << unclosed.error.toStdString();
    EXPECT_EQ(book(), old);
}

TEST_F(Import, AnotherProgramsChangeIsNeverLost)
{
    // Another program puts a new book in place (X in front) while the import runs. Before the
    // rewrite opens the book, the import takes what the book holds then; once it is copying, the
    // new book is left as the other program made it.
    const QByteArray theirs =
        vexal::testing::bookOf({QStringLiteral("X"), QStringLiteral("가"), QStringLiteral("나")});
    const QString in = dir.filePath(QStringLiteral("in.vcf"));
    ASSERT_TRUE(vexal::testing::writeFile(in, vcards({{QStringLiteral("FN:다")}})));
    for (const bool whileCopying : {false, true}) {
        makeBook(vexal::testing::bookOf({QStringLiteral("가"), QStringLiteral("나")}));
        int calls = 0;
        vexal::io::Pump pump(
            [&] {
                // The first call comes before the book is opened for the rewrite, the last one
                // while it is copied.
                if (++calls == 1 || whileCopying) {
                    const QString next = dir.filePath(QStringLiteral("theirs.new"));
                    ASSERT_TRUE(vexal::testing::writeFile(next, theirs));
                    ASSERT_EQ(
                        std::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData()),
                        0);
                }
            },
            0);
        const ImportReport r = importVCardFile(store, in, ImportOptions(), fixedTime(), &pump);
        if (whileCopying) {
            EXPECT_EQ(r.end, ImportEnd::Failed);
            EXPECT_EQ(book(), theirs);
        } else {
            ASSERT_EQ(r.end, ImportEnd::Written) << r.error.toStdString();
            EXPECT_EQ(namesIn(book()),
                      (QStringList{QStringLiteral("다"), QStringLiteral("X"), QStringLiteral("가"),
                                   QStringLiteral("나")}));
        }
        EXPECT_EQ(bookFiles(), QStringList{QStringLiteral("VEXAL.DBZ")});
    }
}

TEST_F(Import, TheFilesStampIsKeptUnlessItCannotBeOrIsNotWanted)
{
    const QByteArray data = vcards({
        {QStringLiteral("FN:가"), QStringLiteral("X-VEXAL-DATE:1999년 1월 2일 3시 4분 5초 ")},
        {QStringLiteral("FN:나"), QStringLiteral("X-VEXAL-DATE:") + QString(40, QLatin1Char('9'))},
        {QStringLiteral("FN:다")},
    });
    ImportReport r = importVCards(data);
    ASSERT_EQ(r.end, ImportEnd::Written);
    const QString stamp = vexal::store::dateStamp(fixedTime());
    std::vector<vexal::store::PersonRecord> records = vexal::testing::recordsIn(book());
    EXPECT_EQ(vexal::store::fieldText(records[0], Field::Date),
              QStringLiteral("1999년 1월 2일 3시 4분 5초 "));
    EXPECT_EQ(vexal::store::fieldText(records[1], Field::Date), stamp);
    EXPECT_EQ(r.people[1].notes.size(), 1) << "the stamp that could not be kept is reported";
    EXPECT_EQ(vexal::store::fieldText(records[2], Field::Date), stamp);

    ASSERT_TRUE(QFile::remove(store.fileName()));
    ImportOptions options;
    options.keepDates = false;
    r = importVCards(data, options);
    records = vexal::testing::recordsIn(book());
    ASSERT_EQ(records.size(), 3u);
    for (const auto &record : records)
        EXPECT_EQ(vexal::store::fieldText(record, Field::Date), stamp);
}

TEST_F(Import, ACsvWithDuplicatesAndLongFieldsReportsRowLines)
{
    makeBook(vexal::testing::bookOf({QStringLiteral("허준")}));
    const ImportReport r =
        importCsv(vexal::text::toCp949(QStringLiteral("Name,Memo,BloodType\r\n"
                                                      "허준,,\r\n"                  // line 2: stored
                                                      "장영실,\"여러\r\n줄\",A\r\n" // line 3
                                                      "이순신,,ABO\r\n"  // line 5: blood type of 3 bytes
                                                      "장영실,,\r\n"))); // line 6: repeated
    ASSERT_EQ(r.end, ImportEnd::Written);
    ASSERT_EQ(r.people.size(), 4);
    EXPECT_EQ(r.people[0].outcome, PersonOutcome::Duplicate);
    EXPECT_EQ(r.people[0].line, 2);
    EXPECT_EQ(r.people[1].outcome, PersonOutcome::Imported);
    EXPECT_EQ(r.people[2].outcome, PersonOutcome::TooLong);
    EXPECT_EQ(r.people[2].issues[0].field, Field::BloodType);
    EXPECT_EQ(r.people[2].issues[0].line, 5);
    EXPECT_EQ(r.people[3].outcome, PersonOutcome::Duplicate);
    EXPECT_EQ(r.people[3].line, 6);
    EXPECT_EQ(r.people[3].sameNameLine, 3);
    EXPECT_EQ(namesIn(book()), (QStringList{QStringLiteral("장영실"), QStringLiteral("허준")}));
}

// Exports of real phones and mail programs: every card comes in or is reported, stored as
// closely as the book allows, and a card without a usable name takes its organisation, its
// e-mail address or its first number.
struct DeviceExport {
    const char *file;
    QStringList stored; // the names stored, in file order
    int reported;       // cards not stored (each with its outcome)
};

std::ostream &operator<<(std::ostream &os, const DeviceExport &e)
{
    return os << e.file;
}

class DeviceImport : public Import, public ::testing::WithParamInterface<DeviceExport> { };

TEST_P(DeviceImport, EveryCardComesInOrIsReported)
{
    const DeviceExport &e = GetParam();
    QByteArray data;
    data = vexal::testing::readFile(vexal::testing::exchangeData(e.file));
    ASSERT_FALSE(data.isEmpty());
    const int cards = static_cast<int>(data.count("BEGIN:VCARD"));
    ImportOptions options;
    options.truncate = true;
    const ImportReport r = importVCards(data, options);
    ASSERT_EQ(r.end, ImportEnd::Written) << r.error.toStdString();
    EXPECT_EQ(r.found, cards);
    ASSERT_EQ(r.people.size(), cards);
    EXPECT_EQ(r.skipped(), e.reported);
    EXPECT_EQ(namesIn(book()), e.stored);
    for (const QString &name : namesIn(book()))
        EXPECT_FALSE(name.trimmed().isEmpty()) << "never an empty or blank name";

    // Without --truncate nothing crashes either, and every card has its outcome.
    makeBook(QByteArray());
    const ImportReport strict = importVCards(data);
    EXPECT_EQ(strict.people.size(), cards);
    EXPECT_EQ(strict.imported + strict.skipped(), cards);
}

INSTANTIATE_TEST_SUITE_P(
    Exports, DeviceImport,
    ::testing::Values(
        DeviceExport{"devices/android21.vcf",
                     {QStringLiteral("홍길동"), QStringLiteral("N N N"), QStringLiteral("010-5555-6")},
                     1},
        DeviceExport{"devices/iphone30.vcf",
                     {QStringLiteral("Jose Munoz"), QStringLiteral("Nandu Ltd"), QStringLiteral("김영희")},
                     0},
        DeviceExport{"devices/outlook2003.vcf", {QStringLiteral("김철수"), QStringLiteral("대한무역")}, 0},
        DeviceExport{
            "devices/gmail.vcf",
            {QStringLiteral("Emile Zola"), QStringLiteral("only.mail"), QStringLiteral("02-321-432")},
            0},
        DeviceExport{"devices/evolution.vcf", {QStringLiteral("Antonin Dv")}, 1}));

TEST_F(Import, TheClosestFormKeepsEveryFieldsBaseLettersAndTheDetailsOfTheFile)
{
    QByteArray data;
    data = vexal::testing::readFile(vexal::testing::exchangeData("devices/iphone30.vcf"));
    ASSERT_FALSE(data.isEmpty());
    ImportOptions options;
    options.truncate = true;
    const ImportReport r = importVCards(data, options);
    ASSERT_EQ(r.end, ImportEnd::Written);
    EXPECT_EQ(r.people[0].nameSource, NameSource::Given);
    EXPECT_TRUE(r.people[0].shortened);
    EXPECT_EQ(r.people[1].nameSource, NameSource::Organisation);
    EXPECT_EQ(r.namedOtherwise, 1);
    const std::vector<vexal::store::PersonRecord> records = vexal::testing::recordsIn(book());
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(vexal::store::fieldText(records[0], Field::Email), QStringLiteral("jose@example.com"));
    EXPECT_EQ(vexal::store::fieldText(records[0], Field::HandPhone), QStringLiteral("+82 10-1111-2222"));
    EXPECT_EQ(vexal::store::fieldText(records[0], Field::Birth), QStringLiteral("1975년04월01일"));
    EXPECT_EQ(vexal::store::fieldText(records[1], Field::Phone), QStringLiteral("02-777-8888"));
}
