// Find as you type: what matches and in which order, and the index kept current by every writer, checked
// against a fresh build from the file written.
#include "search/PersonIndex.h"

#include "../store/StoreTestSupport.h"
#include "editing/SortRecords.h"
#include "store/PersonStore.h"
#include "store/Scramble.h"
#include "text/Cp949.h"
#include "text/Hangul.h"

#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <initializer_list>
#include <string>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

using namespace vexal::search;
using namespace vexal::testing;
using vexal::store::Field;
using vexal::store::PersonRecord;

namespace {

struct Person {
    const char *name;
    const char *phone = "";
    const char *mobile = "";
    const char *email = "";
};

PersonRecord recordOf(const Person &p)
{
    PersonRecord record = vexal::store::emptyRecord();
    vexal::store::setPlainField(record, Field::Name, vexal::text::toCp949(QString::fromUtf8(p.name)));
    vexal::store::setPlainField(record, Field::Phone, QByteArray(p.phone));
    vexal::store::setPlainField(record, Field::HandPhone, QByteArray(p.mobile));
    vexal::store::setPlainField(record, Field::Email, vexal::text::toCp949(QString::fromUtf8(p.email)));
    return record;
}

// The book of the cases, in file order.
const Person kBook[] = {
    {"김철수", "02-555-1234", "[없음]", "[없음]"},      // 0
    {"홍길동", "", "011-987-6543", "hong@example.com"}, // 1
    {"Kim"},                                            // 2
    {"KIM"},                                            // 3
    {"Lee", "", "", "kim@example.com"},                 // 4
    {"길동이"},                                         // 5
    {"홍길"},                                           // 6
    {"꽁치"},                                           // 7
    {"고동"},                                           // 8
    {"박홍길동"},                                       // 9
    {"Kimberly"},                                       // 10
    {"Jo", "", "", "jo.kim@example.com"},               // 11
    {"Bob1234", "", "010-1234-0000"},                   // 12
    {"가나"},                                           // 13
    {"Park", "031-765-4321", "010-8888-9999"},          // 14
    {"Choi", "999-000"},                                // 15
};

PersonIndex indexOf(const Person *people, size_t count)
{
    PersonIndex index;
    for (size_t i = 0; i < count; ++i)
        index.append(recordOf(people[i]));
    return index;
}

constexpr MatchRank E = MatchRank::ExactName;
constexpr MatchRank S = MatchRank::NameStart;
constexpr MatchRank I = MatchRank::NameInside;
constexpr MatchRank CS = MatchRank::InitialsStart;
constexpr MatchRank C = MatchRank::Initials;
constexpr MatchRank N = MatchRank::NumberOrEmail;

struct FindCase {
    const char *typed; // UTF-8
    std::vector<IndexMatch> found;
};

void PrintTo(const FindCase &c, std::ostream *os)
{
    *os << '"' << c.typed << '"';
}

// Person and rank of each match, as a failure prints them.
std::vector<std::pair<qint64, int>> printable(const std::vector<IndexMatch> &matches)
{
    std::vector<std::pair<qint64, int>> out;
    for (const IndexMatch &m : matches)
        out.emplace_back(m.index, static_cast<int>(m.rank));
    return out;
}

class WhatMatches : public ::testing::TestWithParam<FindCase> { };

TEST_P(WhatMatches, InRankThenFileOrder)
{
    const PersonIndex index = indexOf(kBook, std::size(kBook));
    EXPECT_EQ(printable(index.find(QString::fromUtf8(GetParam().typed))), printable(GetParam().found));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WhatMatches,
    ::testing::Values(
        // a name starting with the text, after the exact name, before names holding it
        FindCase{"홍길", {{6, E}, {1, S}, {9, I}}}, FindCase{"길동", {{5, S}, {1, I}, {9, I}}},
        // initials, from the start of the name before those further in; double consonants only
        // match themselves
        FindCase{"ㅎㄱㄷ", {{1, CS}, {9, C}}}, FindCase{"ㄱㄷ", {{5, CS}, {8, CS}, {1, C}, {9, C}}},
        FindCase{"ㄲ", {{7, CS}}}, FindCase{"ㄲㅊ", {{7, CS}}},
        FindCase{"ㄱㅊ", {{0, CS}}}, // 김철수, not 꽁치
        FindCase{"ㅎ", {{1, CS}, {6, CS}, {9, C}}},
        // initials typed with the consonants of the Hangul Jamo block (some input methods)
        FindCase{"\u1112\u1100\u1103", {{1, CS}, {9, C}}},
        // whole syllables, then initials (also while the next syllable is being composed)
        FindCase{"홍ㄱ", {{1, CS}, {6, CS}, {9, C}}}, FindCase{"홍ㄱㄷ", {{1, CS}, {9, C}}},
        FindCase{"홍ㄷ", {}}, FindCase{"동ㅇ", {{5, C}}},
        // spaces after the text are left out
        FindCase{"홍길 ", {{6, E}, {1, S}, {9, I}}}, FindCase{"ㅎ  ", {{1, CS}, {6, CS}, {9, C}}},
        FindCase{" ", {}},
        // numbers: three digits or more, dashes ignored, telephone or mobile
        FindCase{"1234", {{12, I}, {0, N}}}, FindCase{"555-12", {{0, N}}}, FindCase{"9876543", {{1, N}}},
        FindCase{"12", {{12, I}}},
        // anywhere in a number, from any digit, of any length; never across two numbers
        FindCase{"0317", {{14, N}}}, FindCase{"7654", {{1, N}, {14, N}}}, FindCase{"031", {{14, N}}},
        FindCase{"317", {{14, N}}}, FindCase{"0108888", {{14, N}}}, FindCase{"108888", {{14, N}}},
        FindCase{"88889999", {{14, N}}}, FindCase{"999", {{14, N}, {15, N}}}, FindCase{"43210108", {}},
        FindCase{"9999999", {}}, FindCase{"5108888", {}}, // all but the first digit: 010-8888-9999
        FindCase{"0107", {}},                             // all but the last: 010-8888-9999
        // Latin letters without regard to case: the name, or the start of the e-mail address
        FindCase{"kim", {{2, E}, {3, E}, {10, S}, {4, N}}}, FindCase{"KI", {{2, S}, {3, S}, {10, S}, {4, N}}},
        FindCase{"hong@", {{1, N}}}, FindCase{"example", {}},
        // a placeholder is no e-mail address
        FindCase{"[", {}},
        // a text that only matches across two characters of a name is no match
        FindCase{"\u3015", {}}, FindCase{"", {}}, FindCase{"없는사람", {}}));

// A syllable still being composed stands for what the next keys can make of it.
const Person kComposingBook[] = {
    {"홍길동"}, // 0
    {"호수"},   // 1
    {"가나다"}, // 2
    {"간호사"}, // 3
    {"과자"},   // 4
    {"갉"},     // 5
    {"허준"},   // 6
    {"가방"},   // 7
    {"박홍도"}, // 8
    {"Kim"},    // 9
    {"갈비"},   // 10
    {"똠방"},   // 11: 똠 lies beyond the 2,350 syllables of KS X 1001
};

struct ComposingCase {
    const char *committed; // UTF-8
    const char *composing;
    std::vector<IndexMatch> found;
};

void PrintTo(const ComposingCase &c, std::ostream *os)
{
    *os << '"' << c.committed << "\" + \"" << c.composing << '"';
}

class WhileComposing : public ::testing::TestWithParam<ComposingCase> { };

TEST_P(WhileComposing, MatchesWhatTheSyllableCanBecome)
{
    const PersonIndex index = indexOf(kComposingBook, std::size(kComposingBook));
    EXPECT_EQ(printable(index.find(QString::fromUtf8(GetParam().committed),
                                   QString::fromUtf8(GetParam().composing))),
              printable(GetParam().found));
}

INSTANTIATE_TEST_SUITE_P(Cases, WhileComposing,
                         ::testing::Values(
                             // without a final: any final, and the compound vowels the vowel grows into
                             ComposingCase{"", "호", {{0, S}, {1, S}, {3, I}, {8, I}}},
                             ComposingCase{"", "고", {{4, S}}},
                             ComposingCase{"", "가", {{5, E}, {2, S}, {3, S}, {7, S}, {10, S}}},
                             ComposingCase{"", "또", {{11, S}}}, ComposingCase{"", "하", {}},
                             // with a final: itself, the compound finals it grows into, or the final taken
                             // away by the next syllable
                             ComposingCase{"", "간", {{2, S}, {3, S}}},
                             ComposingCase{"", "갈", {{5, E}, {10, S}}}, ComposingCase{"", "갉", {{5, E}}},
                             ComposingCase{"", "각", {}},
                             // after committed text, at the start of the name or inside it
                             ComposingCase{"박", "호", {{8, S}}}, ComposingCase{"홍길", "도", {{0, E}}},
                             ComposingCase{"간호", "사", {{3, E}}}, ComposingCase{"길", "도", {{0, I}}},
                             // committed text is taken as it stands
                             ComposingCase{"호", "", {{1, S}, {3, I}}}, ComposingCase{"가나", "", {{2, S}}},
                             // a lone consonant is an initial, as always; Latin letters are what they are
                             ComposingCase{"홍", "ㄱ", {{0, CS}}},
                             ComposingCase{"", "ㅎ", {{0, CS}, {1, CS}, {6, CS}, {3, C}, {8, C}}},
                             ComposingCase{"k", "i", {{9, S}}}));

// The same rule read from the Unicode syllables of the names, for a book of many names made
// of syllables from both runs of CP949 and Latin letters: the index, which looks at CP949 bytes
// many at a time, must find the same people in the same order.
int composedEnd(const QString &name, qsizetype at, QChar syllable)
{
    const auto parts = [](QChar c, int *l, int *v, int *t) {
        const int s = c.unicode() - 0xAC00;
        if (s < 0 || s >= 11172)
            return false;
        *l = s / 588;
        *v = s / 28 % 21;
        *t = s % 28;
        return true;
    };
    int l = 0, v = 0, t = 0, nl = 0, nv = 0, nt = 0;
    parts(syllable, &l, &v, &t);
    if (at >= name.size() || !parts(name.at(at), &nl, &nv, &nt) || nl != l)
        return -1;
    if (t == 0) {
        const std::vector<int> vowels = v == 8 ? std::vector<int>{8, 9, 10, 11}
            : v == 13                          ? std::vector<int>{13, 14, 15, 16}
            : v == 18                          ? std::vector<int>{18, 19}
                                               : std::vector<int>{v};
        return std::find(vowels.begin(), vowels.end(), nv) != vowels.end() ? static_cast<int>(at + 1) : -1;
    }
    if (nv != v)
        return -1;
    const std::vector<int> finals = t == 1 ? std::vector<int>{1, 3}
        : t == 4                           ? std::vector<int>{4, 5, 6}
        : t == 8                           ? std::vector<int>{8, 9, 10, 11, 12, 13, 14, 15}
        : t == 17                          ? std::vector<int>{17, 18}
                                           : std::vector<int>{t};
    if (std::find(finals.begin(), finals.end(), nt) != finals.end())
        return static_cast<int>(at + 1);
    // 갉 splits into 갈 + ㄱ, 간 into 가 + ㄴ: the final's (last) consonant as the next initial
    static const int rest[28] = {0, 0, 0, 1, 0,  4, 4, 0, 0, 8, 8, 8, 8, 8,
                                 8, 8, 0, 0, 17, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    static const char16_t next[28] = {0,     u'ㄱ', u'ㄲ', u'ㅅ', u'ㄴ', u'ㅈ', u'ㅎ', u'ㄷ', u'ㄹ', u'ㄱ',
                                      u'ㅁ', u'ㅂ', u'ㅅ', u'ㅌ', u'ㅍ', u'ㅎ', u'ㅁ', u'ㅂ', u'ㅅ', u'ㅅ',
                                      u'ㅆ', u'ㅇ', u'ㅈ', u'ㅊ', u'ㅋ', u'ㅌ', u'ㅍ', u'ㅎ'};
    if (nt != rest[t] || at + 1 >= name.size())
        return -1;
    return vexal::text::initialOf(name.at(at + 1)) == vexal::text::initialOf(QChar(next[t]))
            && name.at(at + 1).unicode() >= 0xAC00
        ? static_cast<int>(at + 2)
        : -1;
}

TEST(PersonIndex, WhileComposingAgreesWithTheSyllablesOfManyNames)
{
    const char *pool[] = {"홍", "호", "혹", "화", "횡", "회", "효", "가", "간", "갈", "갉", "갅", "나",
                          "능", "라", "기", "똠", "햏", "뷁", "괆", "흰", "의", "a",  "K",  "-"};
    std::vector<std::string> names;
    unsigned seed = 12345;
    const auto random = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int i = 0; i < 3000; ++i) {
        std::string name;
        for (unsigned k = 1 + random(5); k > 0; --k)
            name += pool[random(std::size(pool))];
        names.push_back(name);
    }
    std::vector<Person> people;
    for (const std::string &n : names)
        people.push_back(Person{n.c_str()});
    const PersonIndex index = indexOf(people.data(), people.size());

    for (const char *committed : {"", "홍", "가", "K"}) {
        for (const char *composing : {"호", "가", "간", "갈", "갉", "해", "햏", "뷀", "후", "그", "하"}) {
            const QString prefix = QString::fromUtf8(committed).toLower();
            const QChar syllable = QString::fromUtf8(composing).at(0);
            std::vector<IndexMatch> want;
            for (int rank = 0; rank < 3; ++rank) {
                for (size_t i = 0; i < names.size(); ++i) {
                    const QString name = QString::fromUtf8(names[i].c_str()).toLower();
                    int found = -1;
                    for (qsizetype at = 0; at < name.size() && found < 0; ++at) {
                        if (!name.mid(at).startsWith(prefix))
                            continue;
                        const int end = composedEnd(name, at + prefix.size(), syllable);
                        if (end >= 0)
                            found = at > 0 ? 2 : end == name.size() ? 0 : 1;
                    }
                    if (found == rank)
                        want.push_back(IndexMatch{static_cast<qint64>(i), static_cast<MatchRank>(rank)});
                }
            }
            EXPECT_EQ(index.find(QString::fromUtf8(committed), QString::fromUtf8(composing), 100000), want)
                << committed << " + " << composing;
        }
    }
}

TEST(PersonIndex, EqualRanksKeepTheFileOrderUpToTheLimit)
{
    std::vector<Person> people;
    const char *names[] = {"이민수", "이수", "김이", "이", "박이정", "이정", "최이", "이민"};
    for (const char *n : names)
        people.push_back(Person{n});
    const PersonIndex index = indexOf(people.data(), people.size());
    const std::vector<IndexMatch> all = index.find(QStringLiteral("이"), 100);
    const std::vector<IndexMatch> want = {{3, E}, {0, S}, {1, S}, {5, S}, {7, S}, {2, I}, {4, I}, {6, I}};
    EXPECT_EQ(all, want);
    const std::vector<IndexMatch> three = index.find(QStringLiteral("이"), 3);
    EXPECT_EQ(three, std::vector<IndexMatch>(want.begin(), want.begin() + 3));
    EXPECT_EQ(index.find(QStringLiteral("이")).size(), 8u);
}

// Ten names holding ㅎ further in, in file order before those starting with it: the drop-down's
// ten entries are the ones starting with it first.
TEST(PersonIndex, InitialsFromTheStartComeFirstWithinTheLimit)
{
    std::vector<Person> people;
    for (int i = 0; i < 10; ++i)
        people.push_back(Person{"김하늘"});
    for (const char *n : {"홍길동", "홍가은", "한가람"})
        people.push_back(Person{n});
    const PersonIndex index = indexOf(people.data(), people.size());
    const std::vector<IndexMatch> found = index.find(QStringLiteral("ㅎ"), 10);
    ASSERT_EQ(found.size(), 10u);
    EXPECT_EQ(found[0], (IndexMatch{10, CS}));
    EXPECT_EQ(found[1], (IndexMatch{11, CS}));
    EXPECT_EQ(found[2], (IndexMatch{12, CS}));
    EXPECT_EQ(found[3], (IndexMatch{0, C}));
}

// How the stored fields come out in the columns: Latin letters in lower case, a double-byte
// character whole (also where its second byte looks like a capital), bytes below 32 and broken
// characters as 31, digits only for the numbers. Texts go through the index 16 bytes at a time
// where they can, names and numbers too, so the cases sit on and around those steps and on the
// names that cannot.
struct ColumnCase {
    QByteArray email; // plain CP949
    QByteArray emailColumn;
    QByteArray phone = "";
    QByteArray mobile = "";
    QByteArray numbersColumn = "\x02";
    QByteArray name = "a";
    QByteArray namesColumn = "a";
    QByteArray initialsColumn = "\x1f";
};

void PrintTo(const ColumnCase &c, std::ostream *os)
{
    *os << '"' << c.name.toPercentEncoding().constData() << "\" \"" << c.email.toPercentEncoding().constData()
        << "\" \"" << c.phone.constData() << "\" \"" << c.mobile.constData() << '"';
}

class StoredAsColumns : public ::testing::TestWithParam<ColumnCase> { };

TEST_P(StoredAsColumns, FoldedByteForByte)
{
    const ColumnCase &c = GetParam();
    PersonRecord record = vexal::store::emptyRecord();
    vexal::store::setPlainField(record, Field::Name, c.name);
    vexal::store::setPlainField(record, Field::Email, c.email);
    vexal::store::setPlainField(record, Field::Phone, c.phone);
    vexal::store::setPlainField(record, Field::HandPhone, c.mobile);
    PersonIndex index;
    index.append(record);
    // the name, its initials, the numbers, the e-mail; each ended by a byte 1
    EXPECT_EQ(index.packed(),
              c.namesColumn + "\x01" + c.initialsColumn + "\x01" + c.numbersColumn + "\x01" + c.emailColumn
                  + "\x01");
}

const QByteArray kHong = vexal::text::toCp949(QStringLiteral("홍")); // 0xC8 0xAB
const QByteArray kGak = vexal::text::toCp949(QStringLiteral("갂"));  // 0x81 0x41: a capital A after a lead
const QByteArray kHongGilDong = vexal::text::toCp949(QStringLiteral("홍길동"));

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredAsColumns,
    ::testing::Values(
        ColumnCase{"Kim@Example.COM", "kim@example.com"}, ColumnCase{"ABCDEFGHIJKLMNOP", "abcdefghijklmnop"},
        ColumnCase{"ABCDEFGHIJKLMNOPQRSTUVWXYZ@ABCDEFGHIJKLMNOPQRSTUVW",
                   "abcdefghijklmnopqrstuvwxyz@abcdefghijklmnopqrstuvw"},
        ColumnCase{"ABCDEFGHIJKLMNO" + kHong + "X", "abcdefghijklmno" + kHong + "x"},
        ColumnCase{"ABCDEFGHIJKLMNOPQ" + kGak + "Z", "abcdefghijklmnopq" + kGak + "z"},
        ColumnCase{kGak + "ABCDEFGHIJKLMNOPQRS", kGak + "abcdefghijklmnopqrs"},
        ColumnCase{"abc\x05"
                   "def\x1fghijklmnop\tq",
                   "abc\x1f"
                   "def\x1fghijklmnop\x1fq"},
        ColumnCase{"abcdefghijklmnop\xb0", "abcdefghijklmnop\x1f"},
        ColumnCase{"abcdefghijklmnop\xb0\x20x", "abcdefghijklmnop\x1f x"},
        ColumnCase{vexal::text::toCp949(QStringLiteral("[없음]")), ""},
        ColumnCase{"", "", "02-555-1234", "010-9876-5432",
                   "025551234\x02"
                   "01098765432"},
        ColumnCase{"", "", "(02) 5a5-x", "", "0255\x02"},
        ColumnCase{"", "", "", "0123456789-0123456789",
                   "\x02"
                   "0123456789012345678"},
        ColumnCase{"", "", "0123456789012345", "12345678901234567890",
                   "0123456789012345\x02"
                   "12345678901234567890"},
        ColumnCase{"", "", "-1-2-3-4-5-6-7-89", "", "123456789\x02"},
        // names: double-byte only, single-byte only, mixed, the wider range, a broken character
        ColumnCase{"", "", "", "", "\x02", kHongGilDong, kHongGilDong, "\x1a\x08\x0b"},
        ColumnCase{"", "", "", "", "\x02", "KIM Ha-Na", "kim ha-na", QByteArray(9, '\x1f')},
        ColumnCase{"", "", "", "", "\x02",
                   "Kim\x05"
                   "ABCDEF",
                   "kim\x1f"
                   "abcdef",
                   QByteArray(10, '\x1f')},
        ColumnCase{"", "", "", "", "\x02", "K" + kHong + "Lee", "k" + kHong + "lee", "\x1f\x1a\x1f\x1f\x1f"},
        ColumnCase{"", "", "", "", "\x02", kGak + "A" + kHong, kGak + "a" + kHong, "\x08\x1f\x1a"},
        ColumnCase{"", "", "", "", "\x02", kHong + "\xb0", kHong + "\x1f", "\x1a\x1f"},
        ColumnCase{"", "", "", "", "\x02", kHong.repeated(5), kHong.repeated(5), QByteArray(5, '\x1a')}));

// Fields read 16 bytes at a time must end at their NUL even where old text lies after it, and
// at the field's end where a damaged record has no NUL.
TEST(PersonIndex, WhatFollowsAFieldsEndIsNotRead)
{
    PersonRecord record = vexal::store::emptyRecord();
    const auto put = [](char *field, size_t size, const QByteArray &plain) {
        QByteArray stored = plain.leftJustified(static_cast<qsizetype>(size), '\0', true);
        vexal::store::scrambleField(stored.data(), static_cast<int>(size));
        std::memcpy(field, stored.constData(), size);
    };
    put(record.Name, sizeof record.Name, kHong + QByteArray("\0", 1) + kHong + "AB");
    put(record.Phone, sizeof record.Phone,
        QByteArray("02-1\0"
                   "99999999",
                   13));
    put(record.HandPhone, sizeof record.HandPhone,
        QByteArray("010\0"
                   "123456789012345",
                   19));
    PersonIndex index;
    index.append(record);
    EXPECT_EQ(index.packed(),
              kHong
                  + "\x01\x1a\x01"
                    "021\x02"
                    "010\x01\x01");

    put(record.Name, sizeof record.Name, kHong.repeated(5) + "\xb0"); // 11 bytes, no NUL
    put(record.Phone, sizeof record.Phone, QByteArray(sizeof record.Phone, '7'));
    PersonIndex full;
    full.append(record);
    EXPECT_EQ(full.packed(),
              kHong.repeated(5) + "\x1f\x01" + QByteArray(5, '\x1a') + "\x1f\x01"
                  + QByteArray(sizeof record.Phone, '7')
                  + "\x02"
                    "010\x01\x01");
}

TEST(PersonIndex, AFieldWithoutItsNulEndsWithTheField)
{
    // A damaged record: no NUL in the e-mail field, which holds 51 capitals.
    PersonRecord record = vexal::store::emptyRecord();
    vexal::store::setPlainField(record, Field::Name, "a");
    QByteArray capitals(sizeof record.Email, 'Q');
    vexal::store::scrambleField(capitals.data(), static_cast<int>(capitals.size()));
    std::memcpy(record.Email, capitals.constData(), sizeof record.Email);
    PersonIndex index;
    index.append(record);
    EXPECT_EQ(index.packed(),
              QByteArray("a\x01\x1f\x01\x02\x01") + QByteArray(sizeof record.Email, 'q') + "\x01");
}

// ---- kept current by the writers ----------------------------------------------------------------

class IndexUpkeep : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QByteArray bytes;
        for (int i = 0; i < kPeople; ++i)
            bytes += bytesOf(made(i));
        ASSERT_TRUE(writeFile(store.fileName(), bytes));
        recount();
    }

    // Varied people, so that equal names and every column take part; more than two marks' worth.
    static PersonRecord made(int i)
    {
        static const char *surnames[] = {"김", "이", "박", "홍", "Kim", "최"};
        static const char *given[] = {"길동", "민수", "수", "영희", "ee", "철"};
        const QString name = QString::fromUtf8(surnames[(i * 7) % 6]) + QString::fromUtf8(given[(i * 5) % 6]);
        PersonRecord r = vexal::store::emptyRecord();
        vexal::store::setPlainField(r, Field::Name, vexal::text::toCp949(name));
        vexal::store::setPlainField(r, Field::Phone, QStringLiteral("02-%1").arg(1000 + i * 37).toLatin1());
        vexal::store::setPlainField(r, Field::HandPhone, QStringLiteral("010-%1-7").arg(i * 13).toLatin1());
        vexal::store::setPlainField(r, Field::Email, QStringLiteral("User%1@x.com").arg(i).toLatin1());
        return r;
    }

    // Writes the first `people` made people over the book: their index, built person by person.
    PersonIndex writeMadeBook(int people)
    {
        PersonIndex oneByOne;
        QByteArray bytes;
        for (int i = 0; i < people; ++i) {
            oneByOne.append(made(i));
            bytes += bytesOf(made(i));
        }
        EXPECT_TRUE(writeFile(store.fileName(), bytes));
        return oneByOne;
    }

    void recount()
    {
        const vexal::store::CountResult counted = countAndIndex(store, index);
        ASSERT_EQ(counted.outcome, vexal::store::CountOutcome::Counted);
        ASSERT_EQ(store.recordCount(), counted.count);
        ASSERT_EQ(index.size(), counted.count);
    }

    // The index kept current holds what a fresh build from the file holds, and finds alike.
    void expectFresh()
    {
        PersonIndex fresh;
        vexal::store::PersonStore other = store;
        ASSERT_EQ(countAndIndex(other, fresh).outcome, vexal::store::CountOutcome::Counted);
        EXPECT_EQ(index.size(), fresh.size());
        EXPECT_TRUE(index.packed() == fresh.packed());
        EXPECT_EQ(index.bytes(), fresh.bytes());
        for (const char *typed : {"김", "길동", "ㄱㄷ", "홍ㄱ", "kim", "ee", "user1", "1037", "-7", "수"})
            EXPECT_EQ(index.find(QString::fromUtf8(typed), 1000), fresh.find(QString::fromUtf8(typed), 1000))
                << typed;
    }

    static constexpr int kPeople = 300;
    QTemporaryDir dir;
    vexal::store::PersonStore store{dir.filePath(QStringLiteral("VEXAL.DBZ"))};
    PersonIndex index;
};

TEST_F(IndexUpkeep, AddPutsOneInFront)
{
    const PersonRecord added = recordOf(Person{"새사람", "", "010-5555-0000", "new@x.com"});
    ASSERT_TRUE(store.rewrite(QStringLiteral("Temporary.tmp"), &added, -1, nullptr));
    index.insertFront(&added, 1);
    expectFresh();
    EXPECT_EQ(index.find(QStringLiteral("새사람")), (std::vector<IndexMatch>{{0, E}}));
}

TEST_F(IndexUpkeep, ImportPutsManyInFrontInTheirOrder)
{
    std::vector<PersonRecord> imported;
    for (int i = 0; i < 130; ++i)
        imported.push_back(made(1000 + i));
    vexal::store::WholeFileRewrite rewrite(store, QStringLiteral("Temporary.imp"));
    qint64 written = 0;
    ASSERT_TRUE(rewrite.open());
    ASSERT_TRUE(rewrite.copy(imported.data(), static_cast<qint64>(imported.size()), -1, &written, nullptr));
    ASSERT_TRUE(rewrite.replace());
    index.insertFront(imported.data(), static_cast<qint64>(imported.size()));
    expectFresh();
}

TEST_F(IndexUpkeep, DeleteRemovesOneAtItsPosition)
{
    for (qint64 position : {qint64(0), qint64(63), qint64(64), qint64(150), qint64(kPeople - 4)}) {
        ASSERT_TRUE(store.rewrite(QStringLiteral("Temporary.wrt"), nullptr, position, nullptr));
        index.remove(position);
        expectFresh();
    }
}

TEST_F(IndexUpkeep, DeletingEveryoneLeavesAnEmptyIndex)
{
    for (int i = kPeople - 1; i >= 0; --i)
        index.remove(i % 2 == 0 ? 0 : index.size() - 1);
    EXPECT_EQ(index.size(), 0);
    EXPECT_TRUE(index.find(QStringLiteral("김")).empty());
    const PersonRecord added = recordOf(Person{"김"});
    index.insertFront(&added, 1);
    EXPECT_EQ(index.find(QStringLiteral("김")), (std::vector<IndexMatch>{{0, E}}));
}

TEST_F(IndexUpkeep, EditMovesTheChangedOneToTheFront)
{
    const PersonRecord changed = recordOf(Person{"고친이", "031-222-3333"});
    ASSERT_TRUE(store.rewrite(QStringLiteral("TempUpdate.tmp"), &changed, 200, nullptr));
    index.replace(200, changed);
    expectFresh();
}

TEST_F(IndexUpkeep, SortReordersAsTheFileWasWritten)
{
    std::vector<quint32> order;
    const vexal::editing::SortResult sorted =
        vexal::editing::sortRecords(store, 0, store.recordCount() - 1, nullptr, &order);
    ASSERT_EQ(sorted.outcome, vexal::editing::SortOutcome::Sorted);
    ASSERT_TRUE(sorted.rewritten);
    ASSERT_TRUE(index.reorder(0, order));
    expectFresh();

    // Sorted again: equal names may change places, and the index follows.
    ASSERT_EQ(vexal::editing::sortRecords(store, 0, store.recordCount() - 1, nullptr, &order).outcome,
              vexal::editing::SortOutcome::Sorted);
    ASSERT_TRUE(index.reorder(0, order));
    expectFresh();
}

TEST_F(IndexUpkeep, ASortThatLeavesTheFileLeavesTheIndex)
{
    QByteArray sorted;
    for (const char *name : {"가", "나", "다", "라"})
        sorted += bytesOf(recordOf(Person{name}));
    ASSERT_TRUE(writeFile(store.fileName(), sorted));
    recount();
    std::vector<quint32> order{7};
    const vexal::editing::SortResult result =
        vexal::editing::sortRecords(store, 0, store.recordCount() - 1, nullptr, &order);
    ASSERT_EQ(result.outcome, vexal::editing::SortOutcome::Sorted);
    EXPECT_FALSE(result.rewritten);
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(index.reorder(0, order));
    expectFresh();
}

TEST_F(IndexUpkeep, SortOfAPartOfTheFile)
{
    std::vector<quint32> order;
    ASSERT_EQ(vexal::editing::sortRecords(store, 70, 210, nullptr, &order).outcome,
              vexal::editing::SortOutcome::Sorted);
    ASSERT_EQ(order.size(), 141u);
    ASSERT_TRUE(index.reorder(70, order));
    expectFresh();
}

TEST_F(IndexUpkeep, AnOrderThatDoesNotFitChangesNothing)
{
    const QByteArray before = index.packed();
    EXPECT_FALSE(index.reorder(kPeople - 1, {quint32(kPeople - 1), quint32(kPeople)}));
    EXPECT_FALSE(index.reorder(0, {0, 0}));
    EXPECT_FALSE(index.reorder(5, {4, 5}));
    EXPECT_TRUE(index.packed() == before);
}

TEST_F(IndexUpkeep, RestoreRebuildsThroughTheCount)
{
    QByteArray other;
    for (int i = 0; i < 77; ++i)
        other += bytesOf(made(500 + i));
    other += QByteArray(100, 'x'); // a trailing piece is neither counted nor indexed
    ASSERT_TRUE(writeFile(store.fileName(), other));
    recount();
    EXPECT_EQ(index.size(), 77);
    expectFresh();
}

TEST_F(IndexUpkeep, ACountThatFailsLeavesNoIndex)
{
    FaultyFileSystem faulty;
    faulty.failReadAt = 2;
    faulty.failErrno = EIO;
    vexal::io::ScopedFileSystem scoped(&faulty);
    const vexal::store::CountResult counted = countAndIndex(store, index);
    EXPECT_EQ(counted.outcome, vexal::store::CountOutcome::Unreadable);
    EXPECT_EQ(index.size(), 0);
}

// The count's reads end wherever the system ends them, here after at most `most` bytes, and
// may take their time.
class ShortReads : public FaultyFileSystem {
public:
    explicit ShortReads(size_t most, std::chrono::microseconds pause = {}) : m_most(most), m_pause(pause) { }
    ssize_t read(int fd, void *buffer, size_t size) override
    {
        std::this_thread::sleep_for(m_pause);
        return FaultyFileSystem::read(fd, buffer, std::min(size, m_most));
    }

private:
    size_t m_most;
    std::chrono::microseconds m_pause;
};

// Enough people (some 32 MB) for the count to share the reading with a second thread.
TEST_F(IndexUpkeep, ALargeBookIsBuiltAlongsideTheCount)
{
    constexpr int kMany = 40000;
    PersonIndex oneByOne;
    QByteArray bytes;
    bytes.reserve(kMany * vexal::store::kRecordSize);
    for (int i = 0; i < kMany; ++i) {
        const PersonRecord r = made(i);
        oneByOne.append(r);
        bytes += bytesOf(r);
    }
    ASSERT_TRUE(writeFile(store.fileName(), bytes + QByteArray(500, 'x')));
    recount();
    EXPECT_EQ(index.size(), kMany);
    EXPECT_TRUE(index.packed() == oneByOne.packed());
    EXPECT_EQ(index.bytes(), oneByOne.bytes());
    for (const char *typed : {"김", "ㄱㄷ", "user39999", "1037"})
        EXPECT_EQ(index.find(QString::fromUtf8(typed), 1000), oneByOne.find(QString::fromUtf8(typed), 1000))
            << typed;

    // The build may still run when the count returns: whatever is done to the index first waits
    // for it, a move, a clear and the end of the index included.
    {
        PersonIndex building;
        ASSERT_EQ(countAndIndex(store, building).outcome, vexal::store::CountOutcome::Counted);
        PersonIndex moved(std::move(building));
        EXPECT_EQ(building.size(), 0);
        EXPECT_TRUE(moved.packed() == oneByOne.packed());
        ASSERT_EQ(countAndIndex(store, building).outcome, vexal::store::CountOutcome::Counted);
        building = std::move(moved);
        EXPECT_TRUE(building.packed() == oneByOne.packed());
        EXPECT_TRUE(moved.packed() == oneByOne.packed());
        ASSERT_EQ(countAndIndex(store, moved).outcome, vexal::store::CountOutcome::Counted);
        moved.clear();
        EXPECT_EQ(moved.size(), 0);
        PersonIndex dropped;
        ASSERT_EQ(countAndIndex(store, dropped).outcome, vexal::store::CountOutcome::Counted);
    }

    // Reads the system ends anywhere: every record comes out whole on the second thread too.
    {
        ShortReads shortReads(100000);
        vexal::io::ScopedFileSystem shorter(&shortReads);
        PersonIndex pieces;
        ASSERT_EQ(countAndIndex(store, pieces).outcome, vexal::store::CountOutcome::Counted);
        EXPECT_TRUE(pieces.packed() == oneByOne.packed());
    }
    // A read that fails halfway leaves no index, and the count does not wait for the builder.
    FaultyFileSystem faulty;
    faulty.failReadAt = 100;
    faulty.failErrno = EIO;
    vexal::io::ScopedFileSystem scoped(&faulty);
    EXPECT_EQ(countAndIndex(store, index).outcome, vexal::store::CountOutcome::Unreadable);
    EXPECT_EQ(index.size(), 0);
}

// A person whose texts are as long as their fields let them be.
PersonRecord longest(int i)
{
    PersonRecord r = vexal::store::emptyRecord();
    vexal::store::setPlainField(
        r, Field::Name,
        vexal::text::toCp949(QString::fromUtf8("홍길동전설화") + QString::number(i % 10)).left(10));
    vexal::store::setPlainField(r, Field::Phone,
                                QStringLiteral("%1").arg(i, 20, 10, QLatin1Char('9')).toLatin1());
    vexal::store::setPlainField(r, Field::HandPhone,
                                QStringLiteral("%1").arg(i * 7, 20, 10, QLatin1Char('1')).toLatin1());
    vexal::store::setPlainField(
        r, Field::Email,
        QStringLiteral("%1@a-long-address.example.com").arg(i, 21, 10, QLatin1Char('x')).toLatin1());
    return r;
}

// A person with hardly any text.
PersonRecord shortest(int i)
{
    PersonRecord r = vexal::store::emptyRecord();
    vexal::store::setPlainField(r, Field::Name, i % 2 ? "\xc8\xab" : "a"); // 홍 or a
    vexal::store::setPlainField(r, Field::HandPhone, QByteArray::number(i % 10));
    return r;
}

// Slow reads: the second thread is surely going long before the end and reads from the back
// while the count reads from the front. Each book has its people vary along the file, so that
// either side's texts take more or less of the memory set out for them, or more than all of it
// (and go elsewhere): the index is the same as one built person by person.
TEST_F(IndexUpkeep, TheCountAndTheSecondThreadEachBuildTheirPart)
{
    constexpr int kMany = 40000;
    const struct {
        const char *book;
        std::function<PersonRecord(int)> person;
    } cases[] = {
        {"alike all along", [](int i) { return made(i); }},
        {"short first, longer after", [](int i) { return i < 3000 ? shortest(i) : made(i); }},
        {"long first, shorter after", [](int i) { return i < 3000 ? longest(i) : shortest(i); }},
        {"every text at its longest", [](int i) { return longest(i); }},
        {"longest only at the back", [](int i) { return i < kMany / 2 ? made(i) : longest(i); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.book);
        PersonIndex oneByOne;
        QByteArray bytes;
        bytes.reserve(kMany * vexal::store::kRecordSize);
        for (int i = 0; i < kMany; ++i) {
            const PersonRecord r = c.person(i);
            oneByOne.append(r);
            bytes += bytesOf(r);
        }
        ASSERT_TRUE(writeFile(store.fileName(), bytes + QByteArray(500, 'x')));
        ShortReads slow(100000, std::chrono::microseconds(200));
        vexal::io::ScopedFileSystem slower(&slow);
        PersonIndex shared;
        const vexal::store::CountResult counted = countAndIndex(store, shared);
        ASSERT_EQ(counted.outcome, vexal::store::CountOutcome::Counted);
        EXPECT_EQ(counted.count, kMany);
        EXPECT_GT(slow.seeks, 10); // the second thread has read a part, a seek a piece: the count never seeks
        EXPECT_TRUE(shared.packed() == oneByOne.packed());
        EXPECT_EQ(shared.size(), kMany);
        for (const char *typed : {"김", "ㅎㄱ", "a", "1037", "99"})
            EXPECT_EQ(shared.find(QString::fromUtf8(typed), 1000),
                      oneByOne.find(QString::fromUtf8(typed), 1000))
                << typed;
        // Kept current from there on like any other, well past the room either part had.
        shared.remove(kMany / 2);
        oneByOne.remove(kMany / 2);
        for (int i = 0; i < 2000; ++i) {
            shared.append(longest(i));
            oneByOne.append(longest(i));
        }
        EXPECT_TRUE(shared.packed() == oneByOne.packed());
        EXPECT_EQ(shared.find(QStringLiteral("99"), 1000), oneByOne.find(QStringLiteral("99"), 1000));
    }
}

// Slow reads, and reads that fail on the descriptor sought to a part of the file: the
// second thread's.
class SecondPartUnreadable : public ShortReads {
public:
    SecondPartUnreadable() : ShortReads(100000, std::chrono::microseconds(200)) { }
    off_t seek(int fd, off_t offset, int whence) override
    {
        m_sought = fd;
        return ShortReads::seek(fd, offset, whence);
    }
    ssize_t read(int fd, void *buffer, size_t size) override
    {
        if (fd == m_sought.load()) {
            errno = EIO;
            return -1;
        }
        return ShortReads::read(fd, buffer, size);
    }

private:
    std::atomic<int> m_sought{-1};
};

// Reads that take their time on one side only: the count's descriptor, or the one sought to a
// piece of the file (the second thread's).
class OneSideSlow : public ShortReads {
public:
    explicit OneSideSlow(bool countSlow) : ShortReads(100000), m_countSlow(countSlow) { }
    off_t seek(int fd, off_t offset, int whence) override
    {
        m_sought = fd;
        return ShortReads::seek(fd, offset, whence);
    }
    ssize_t read(int fd, void *buffer, size_t size) override
    {
        if ((fd == m_sought.load()) != m_countSlow)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return ShortReads::read(fd, buffer, size);
    }

private:
    bool m_countSlow;
    std::atomic<int> m_sought{-1};
};

// The two meet where their speeds have them: the quicker reads the most, and the index is the
// same wherever they meet.
TEST_F(IndexUpkeep, TheCountAndTheSecondThreadMeetWhereTheirSpeedsHaveThem)
{
    constexpr int kMany = 40000;
    constexpr int kPieces = kMany / 128 + 1; // of two marks each
    PersonIndex oneByOne;
    QByteArray bytes;
    for (int i = 0; i < kMany; ++i) {
        const PersonRecord r = i % 3 ? made(i) : longest(i);
        oneByOne.append(r);
        bytes += bytesOf(r);
    }
    ASSERT_TRUE(writeFile(store.fileName(), bytes));
    for (const bool countSlow : {true, false}) {
        SCOPED_TRACE(countSlow ? "the count is slow" : "the second thread is slow");
        OneSideSlow reads(countSlow);
        vexal::io::ScopedFileSystem scoped(&reads);
        PersonIndex shared;
        const vexal::store::CountResult counted = countAndIndex(store, shared);
        ASSERT_EQ(counted.outcome, vexal::store::CountOutcome::Counted);
        EXPECT_EQ(counted.count, kMany);
        EXPECT_TRUE(shared.packed() == oneByOne.packed());
        EXPECT_EQ(shared.find(QStringLiteral("99"), 1000), oneByOne.find(QStringLiteral("99"), 1000));
        if (countSlow)
            EXPECT_GT(reads.seeks, kPieces / 2);
        else
            EXPECT_LT(reads.seeks, kPieces / 2);
    }
}

TEST_F(IndexUpkeep, ASecondThreadThatCannotReadFailsTheCount)
{
    QByteArray bytes;
    for (int i = 0; i < 40000; ++i)
        bytes += bytesOf(made(i));
    ASSERT_TRUE(writeFile(store.fileName(), bytes));
    SecondPartUnreadable failing;
    vexal::io::ScopedFileSystem scoped(&failing);
    const vexal::store::CountResult counted = countAndIndex(store, index);
    EXPECT_GT(failing.seeks, 0);
    EXPECT_EQ(counted.outcome, vexal::store::CountOutcome::Unreadable);
    EXPECT_TRUE(counted.error.contains(store.fileName())) << counted.error.toStdString();
    EXPECT_EQ(index.size(), 0);
}

// Where the second thread cannot help, the count reads the whole file and builds the index
// alone: without a second descriptor, or when the file is still on its way from the disk (the
// second thread gives its piece back, and a disk is read quickest straight on).
TEST_F(IndexUpkeep, WhereTheSecondThreadCannotHelpTheCountBuildsAlone)
{
    const PersonIndex oneByOne = writeMadeBook(40000);
    for (const bool noDescriptor : {true, false}) {
        SCOPED_TRACE(noDescriptor ? "no second descriptor" : "not yet in memory");
        FaultyFileSystem faulty;
        if (noDescriptor) {
            faulty.failOpenAt = 1; // the second thread's descriptor, opened before the count's
            faulty.failErrno = EMFILE;
        } else {
            faulty.uncached = true;
        }
        vexal::io::ScopedFileSystem scoped(&faulty);
        PersonIndex alone;
        const vexal::store::CountResult counted = countAndIndex(store, alone);
        ASSERT_EQ(counted.outcome, vexal::store::CountOutcome::Counted);
        EXPECT_EQ(counted.count, 40000);
        EXPECT_LE(faulty.seeks, noDescriptor ? 0 : 1);
        EXPECT_EQ(faulty.bytesRead,
                  40000 * vexal::store::kRecordSize); // every byte by the count's plain reads
        EXPECT_TRUE(alone.packed() == oneByOne.packed());
    }
}

// A file system that says the book is far larger than any memory could index at once.
class BoundlessSize : public FaultyFileSystem {
public:
    qint64 fileSize(const QString &) override { return qint64(1) << 60; }
};

TEST_F(IndexUpkeep, WithoutRoomForTheWholeIndexAtOnceTheCountBuildsItAsItGoes)
{
    const PersonIndex oneByOne = writeMadeBook(1000);
    BoundlessSize boundless;
    vexal::io::ScopedFileSystem scoped(&boundless);
    PersonIndex built;
    const vexal::store::CountResult counted = countAndIndex(store, built);
    ASSERT_EQ(counted.outcome, vexal::store::CountOutcome::Counted);
    EXPECT_EQ(counted.count, 1000);
    EXPECT_EQ(boundless.seeks, 0); // the count alone
    EXPECT_TRUE(built.packed() == oneByOne.packed());
}

TEST_F(IndexUpkeep, ShortReadsCutNoRecord)
{
    // The count's reads end wherever the system ends them; records cut by them come out whole.
    ShortReads shortReads(1000);
    vexal::io::ScopedFileSystem shorter(&shortReads);
    PersonIndex pieces;
    ASSERT_EQ(countAndIndex(store, pieces).outcome, vexal::store::CountOutcome::Counted);
    EXPECT_TRUE(pieces.packed() == index.packed());
}

} // namespace
