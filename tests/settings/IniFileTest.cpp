#include "settings/IniFile.h"

#include "TestFiles.h"
#include "io/FileSystem.h"

#include <QTemporaryDir>

#include <cerrno>
#include <climits>
#include <fcntl.h>

#include <gtest/gtest.h>

namespace vexal::settings {
namespace {

using testfiles::bytesOf;
using testfiles::namesIn;
using testfiles::putBytes;

// "홍길동" in CP949.
const QByteArray kHongCp949("\xC8\xAB\xB1\xE6\xB5\xBF");
const QString kHong = QString::fromUtf8("홍길동");

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString &name = QStringLiteral("VexalSet.ini")) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

struct IntegerCase {
    const char *stored;
    int expected;
};

TEST_F(IniFileTest, ReadsIntegersInEveryFormAndFallsBackOnAnythingElse)
{
    const IntegerCase cases[] = {
        {"30", 30},
        {"0x1E", 30},
        {"0X1e", 30},
        {"$1E", 30},
        {"$1e", 30},
        {"-12", -12},
        {"+12", 12},
        {"  42  ", 42},
        {"00012", 12},
        {"-0x10", -16},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"$FFFFFFFF", -1},
        {"0x80000000", INT_MIN},
        // not numbers: the default
        {"yes", 7},
        {"", 7},
        {"1E", 7},
        {"12abc", 7},
        {"0x", 7},
        {"$", 7},
        {"x1E", 7},
        {"- 5", 7},
        {"1 2", 7},
        {"2147483648", 7},
        {"-2147483649", 7},
        {"$100000000", 7},
        {"99999999999999999999", 7},
        {"1.5", 7},
    };
    for (const IntegerCase &c : cases) {
        putBytes(path(), QByteArray("[SETUP]\r\nDataNum=") + c.stored + "\r\n");
        EXPECT_EQ(IniFile(path()).readInteger(QStringLiteral("SETUP"), QStringLiteral("DataNum"), 7),
                  c.expected)
            << "stored: \"" << c.stored << '"';
    }
}

struct BoolCase {
    const char *stored; // nullptr: no key
    bool def;
    bool expected;
};

TEST_F(IniFileTest, ReadsBooleansAsIntegersWithTheDefaultForNonNumbers)
{
    const BoolCase cases[] = {
        {"1", false, true},  {"0", true, false},    {"2", false, true},      {"-1", false, true},
        {"$0", true, false}, {"yes", false, false}, {"yes", true, true},     {"true", false, false},
        {"", true, true},    {nullptr, true, true}, {nullptr, false, false},
    };
    for (const BoolCase &c : cases) {
        QByteArray data("[SETUP]\nOther=1\n");
        if (c.stored)
            data += QByteArray("Sound=") + c.stored + "\n";
        putBytes(path(), data);
        EXPECT_EQ(IniFile(path()).readBool(QStringLiteral("SETUP"), QStringLiteral("Sound"), c.def),
                  c.expected)
            << "stored: " << (c.stored ? c.stored : "<none>") << ", default " << c.def;
    }
}

TEST_F(IniFileTest, EmptyValueIsEmptyTextButMissingKeyIsTheDefault)
{
    putBytes(path(), "[SETUP]\r\nName=\r\nBlank=   \r\n");
    const IniFile ini(path());
    const QString def = QString::fromUtf8("쿠벨");
    EXPECT_EQ(ini.readString(QStringLiteral("SETUP"), QStringLiteral("Name"), def), QString());
    EXPECT_TRUE(ini.readString(QStringLiteral("SETUP"), QStringLiteral("Name"), def).isEmpty());
    EXPECT_EQ(ini.readString(QStringLiteral("SETUP"), QStringLiteral("Blank"), def), QString());
    EXPECT_TRUE(ini.hasKey(QStringLiteral("SETUP"), QStringLiteral("Name")));
    EXPECT_EQ(ini.readString(QStringLiteral("SETUP"), QStringLiteral("Nobody"), def), def);
    EXPECT_FALSE(ini.hasKey(QStringLiteral("SETUP"), QStringLiteral("Nobody")));
    EXPECT_EQ(ini.readString(QStringLiteral("USER"), QStringLiteral("Name"), def), def);
}

TEST_F(IniFileTest, NamesIgnoreLetterCaseAndBlanksAroundNamesAndValuesDoNotCount)
{
    putBytes(path(), "  [ setup ]  \n\tname\t=  Kim  Lee \t\nDATANUM = 0x1e\n");
    const IniFile ini(path());
    EXPECT_EQ(ini.readString(QStringLiteral("SETUP"), QStringLiteral("Name"), QString()),
              QStringLiteral("Kim  Lee"));
    EXPECT_EQ(ini.readString(QStringLiteral("Setup"), QStringLiteral("NAME"), QString()),
              QStringLiteral("Kim  Lee"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("SETUP"), QStringLiteral("DataNum"), 15), 30);
    EXPECT_TRUE(ini.hasKey(QStringLiteral("sEtUp"), QStringLiteral("dAtAnUm")));
}

TEST_F(IniFileTest, MissingFileGivesDefaultsAndNothingIsCreatedByReading)
{
    const IniFile ini(path());
    EXPECT_EQ(ini.readInteger(QStringLiteral("SETUP"), QStringLiteral("DataNum"), 15), 15);
    EXPECT_TRUE(ini.readBool(QStringLiteral("SETUP"), QStringLiteral("FPos"), true));
    EXPECT_EQ(ini.readString(QStringLiteral("SETUP"), QStringLiteral("FileName"), QStringLiteral("Vexal")),
              QStringLiteral("Vexal"));
    EXPECT_FALSE(ini.hasKey(QStringLiteral("SETUP"), QStringLiteral("FileName")));
    EXPECT_TRUE(namesIn(dir.path()).isEmpty());
}

TEST_F(IniFileTest, EveryReadSeesTheFileAsItIsNow)
{
    putBytes(path(), "[SETUP]\nDataNum=20\n");
    const IniFile ini(path());
    EXPECT_EQ(ini.readInteger(QStringLiteral("SETUP"), QStringLiteral("DataNum"), 15), 20);
    putBytes(path(), "[SETUP]\nDataNum=25\n"); // another window wrote it
    EXPECT_EQ(ini.readInteger(QStringLiteral("SETUP"), QStringLiteral("DataNum"), 15), 25);
    IniFile other(path());
    ASSERT_TRUE(other.writeInteger(QStringLiteral("SETUP"), QStringLiteral("DataNum"), 40));
    EXPECT_EQ(ini.readInteger(QStringLiteral("SETUP"), QStringLiteral("DataNum"), 15), 40);
}

TEST_F(IniFileTest, WritingAKeyChangesOnlyItsLine)
{
    const QByteArray before = "; settings of the address book\r\n"
                              "[FORM]\r\n"
                              "LEFT=130\r\n"
                              "TOP=70\r\n"
                              "\r\n"
                              "[SETUP]\r\n"
                              "DataNum=15\r\n"
                              "Unknown = keep me \r\n"
                              "odd line without equals\r\n"
                              "fpos = 0\r\n"
                              "FPos=0\r\n"
                              "Name="
        + kHongCp949
        + "\r\n"
          "\r\n"
          "[USER]\r\n"
          "FPos=0\r\n"
          "BorderColor=clRed";
    QByteArray expected = before;
    expected.replace("fpos = 0", "fpos = 1");
    putBytes(path(), before);

    IniFile ini(path());
    const io::Status status = ini.writeBool(QStringLiteral("SETUP"), QStringLiteral("FPos"), true);
    ASSERT_TRUE(status) << status.message().toStdString();
    EXPECT_EQ(bytesOf(path()), expected);
    EXPECT_TRUE(ini.readBool(QStringLiteral("SETUP"), QStringLiteral("FPos"), false));
    EXPECT_EQ(namesIn(dir.path()), QStringList{QStringLiteral("VexalSet.ini")});
}

struct WriteCase {
    const char *what;
    QByteArray before;
    const char *section;
    const char *key;
    const char *value;
    QByteArray after;
};

TEST_F(IniFileTest, WritesReplaceAddToTheSectionOrAppendASection)
{
    const WriteCase cases[] = {
        {"replace keeps the blanks around =", "[S]\nA =  1\nB=2\n", "S", "a", "9", "[S]\nA =  9\nB=2\n"},
        {"replace an empty value", "[S]\nA=\nB=2\n", "S", "A", "9", "[S]\nA=9\nB=2\n"},
        {"new key right after the last key line, before odd lines, blank lines and comments",
         "[S]\r\nA=1\r\nodd\r\n\r\n; next\r\n[T]\r\nA=1\r\n", "s", "New", "x",
         "[S]\r\nA=1\r\nNew=x\r\nodd\r\n\r\n; next\r\n[T]\r\nA=1\r\n"},
        {"new key in a section without keys", "[S]\n\n[T]\nA=1\n", "S", "K", "v", "[S]\nK=v\n\n[T]\nA=1\n"},
        {"new key at the end of the file", "[S]\nA=1\n", "S", "B", "2", "[S]\nA=1\nB=2\n"},
        {"file without a last line ending keeps that shape", "[S]\nA=1", "S", "B", "2", "[S]\nA=1\nB=2"},
        {"a last line ending in a lone CR keeps it", "[S]\nA=1\r", "S", "B", "2", "[S]\nA=1\r\r\nB=2"},
        {"new section after a blank line", "[S]\nA=1\n", "USER", "BorderColor", "clRed",
         "[S]\nA=1\n\n[USER]\nBorderColor=clRed\n"},
        {"new section when the file ends with a blank line", "[S]\r\nA=1\r\n\r\n", "U", "K", "v",
         "[S]\r\nA=1\r\n\r\n[U]\r\nK=v\r\n"},
        {"new section, last line without ending", "[S]\nA=1", "U", "K", "v", "[S]\nA=1\n\n[U]\nK=v"},
        {"empty file", "", "U", "K", "v", "[U]\r\nK=v\r\n"},
        {"keys before any section are not the section's", "A=1\n[S]\nB=2\n", "S", "A", "3",
         "A=1\n[S]\nB=2\nA=3\n"},
        {"line breaks in a text become blanks", "[S]\n", "S", "A", "one\r\ntwo\nthree",
         "[S]\nA=one  two three\n"},
    };
    for (const WriteCase &c : cases) {
        putBytes(path(), c.before);
        IniFile ini(path());
        const io::Status status = ini.writeString(QString::fromLatin1(c.section), QString::fromLatin1(c.key),
                                                  QString::fromLatin1(c.value));
        ASSERT_TRUE(status) << c.what << ": " << status.message().toStdString();
        EXPECT_EQ(bytesOf(path()), c.after) << c.what;
    }
}

TEST_F(IniFileTest, MissingFileIsCreatedWithTheNameAsGiven)
{
    IniFile ini(path(QStringLiteral("VexalSet.INI")));
    ASSERT_TRUE(ini.writeInteger(QStringLiteral("SETUP"), QStringLiteral("DataNum"), -5));
    EXPECT_EQ(namesIn(dir.path()), QStringList{QStringLiteral("VexalSet.INI")});
    EXPECT_EQ(bytesOf(path(QStringLiteral("VexalSet.INI"))), QByteArray("[SETUP]\r\nDataNum=-5\r\n"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("SETUP"), QStringLiteral("DataNum"), 15), -5);
}

TEST_F(IniFileTest, WriteCreatesAMissingFolder)
{
    IniFile ini(dir.filePath(QStringLiteral("config/vexal2000/PROGMAN.PIF")));
    ASSERT_TRUE(ini.writeBool(QStringLiteral("PROGMAN"), QStringLiteral("SECRET"), true));
    EXPECT_EQ(bytesOf(ini.fileName()), QByteArray("[PROGMAN]\r\nSECRET=1\r\n"));
}

TEST_F(IniFileTest, FileNameIsFoundWhateverItsLetterCase)
{
    putBytes(path(QStringLiteral("VEXALSET.INI")), "[SETUP]\r\nDataNum=20\r\n");
    IniFile lower(path(QStringLiteral("VexalSet.ini")));
    IniFile upper(path(QStringLiteral("VexalSet.INI")));
    EXPECT_EQ(lower.readInteger(QStringLiteral("SETUP"), QStringLiteral("DataNum"), 15), 20);
    EXPECT_EQ(upper.readInteger(QStringLiteral("SETUP"), QStringLiteral("DataNum"), 15), 20);

    ASSERT_TRUE(lower.writeBool(QStringLiteral("SETUP"), QStringLiteral("FPos"), true));
    ASSERT_TRUE(upper.writeInteger(QStringLiteral("SETUP"), QStringLiteral("DataNum"), 30));
    EXPECT_EQ(namesIn(dir.path()), QStringList{QStringLiteral("VEXALSET.INI")});
    EXPECT_EQ(bytesOf(path(QStringLiteral("VEXALSET.INI"))),
              QByteArray("[SETUP]\r\nDataNum=30\r\nFPos=1\r\n"));
}

TEST_F(IniFileTest, DuplicateSectionsAndKeysUseTheFirst)
{
    putBytes(path(), "[S]\nA=1\nA=5\n[T]\nA=2\n[s]\nA=3\nB=4\n");
    IniFile ini(path());
    EXPECT_EQ(ini.readInteger(QStringLiteral("S"), QStringLiteral("A"), 0), 1);
    EXPECT_EQ(ini.readInteger(QStringLiteral("S"), QStringLiteral("B"), 0), 0);
    ASSERT_TRUE(ini.writeInteger(QStringLiteral("S"), QStringLiteral("A"), 8));
    ASSERT_TRUE(ini.writeInteger(QStringLiteral("S"), QStringLiteral("B"), 9));
    EXPECT_EQ(bytesOf(path()), QByteArray("[S]\nA=8\nA=5\nB=9\n[T]\nA=2\n[s]\nA=3\nB=4\n"));
}

TEST_F(IniFileTest, OddLinesAndKeysOutsideSectionsAreIgnoredAndKept)
{
    const QByteArray before = "A=5\n"
                              "[S]\n"
                              "junk line\n"
                              "[broken\n"
                              "=7\n"
                              "; A=0\n"
                              "# A=0\n"
                              "A=6\n";
    putBytes(path(), before);
    IniFile ini(path());
    EXPECT_EQ(ini.readInteger(QStringLiteral("S"), QStringLiteral("A"), 0), 6);
    EXPECT_FALSE(ini.hasKey(QString(), QStringLiteral("A")));
    ASSERT_TRUE(ini.writeInteger(QStringLiteral("S"), QStringLiteral("A"), 8));
    QByteArray expected = before;
    expected.replace("A=6", "A=8");
    EXPECT_EQ(bytesOf(path()), expected);
}

TEST_F(IniFileTest, HangulIsStoredAsCp949AndReadsBack)
{
    IniFile ini(path());
    ASSERT_TRUE(ini.writeString(QStringLiteral("SETUP"), QStringLiteral("Name"), kHong));
    EXPECT_EQ(bytesOf(path()), QByteArray("[SETUP]\r\nName=") + kHongCp949 + "\r\n");
    EXPECT_EQ(ini.readString(QStringLiteral("SETUP"), QStringLiteral("Name"), QString()), kHong);

    // Hangul in the names too (template names are chosen by the user).
    ASSERT_TRUE(ini.writeString(kHong, kHong, QStringLiteral("x")));
    EXPECT_EQ(ini.readString(kHong, kHong, QString()), QStringLiteral("x"));
}

TEST_F(IniFileTest, BytesThatAreNotCp949DoNotStopReadingAndAreKept)
{
    const QByteArray before =
        QByteArray("[SETUP]\n") + "Junk=\xFF\xFE\x80\xC8\n" + "DataNum=20\n" + "Name=" + kHongCp949 + "\n";
    putBytes(path(), before);
    IniFile ini(path());
    EXPECT_EQ(ini.readInteger(QStringLiteral("SETUP"), QStringLiteral("DataNum"), 15), 20);
    EXPECT_EQ(ini.readString(QStringLiteral("SETUP"), QStringLiteral("Name"), QString()), kHong);
    EXPECT_TRUE(
        ini.readString(QStringLiteral("SETUP"), QStringLiteral("Junk"), QString()).contains(QChar(0xFFFD)));
    ASSERT_TRUE(ini.writeInteger(QStringLiteral("SETUP"), QStringLiteral("DataNum"), 21));
    QByteArray expected = before;
    expected.replace("DataNum=20", "DataNum=21");
    EXPECT_EQ(bytesOf(path()), expected);
}

TEST_F(IniFileTest, FileWithUtf8MarkIsReadAndWrittenAsUtf8)
{
    putBytes(path(), QByteArray("\xEF\xBB\xBF[SETUP]\r\nName=") + kHong.toUtf8() + "\r\n");
    IniFile ini(path());
    EXPECT_EQ(ini.readString(QStringLiteral("SETUP"), QStringLiteral("Name"), QString()), kHong);
    const QString kim = QString::fromUtf8("김");
    ASSERT_TRUE(ini.writeString(QStringLiteral("SETUP"), QStringLiteral("Name"), kim));
    EXPECT_EQ(bytesOf(path()), QByteArray("\xEF\xBB\xBF[SETUP]\r\nName=") + kim.toUtf8() + "\r\n");
}

// A file system whose one chosen step fails, as a read-only folder, a full disk or a failing
// disk would make it.
class FailingFileSystem : public io::FileSystem {
public:
    enum class Step { OpenForReading, CreateTemp, Write, Fsync, Rename };
    explicit FailingFileSystem(Step step) : m_step(step) { }

    int open(const QString &path, int flags, mode_t mode) override
    {
        const bool writing = (flags & O_ACCMODE) != O_RDONLY;
        if ((writing && m_step == Step::CreateTemp)
            || (!writing && !(flags & O_DIRECTORY) && m_step == Step::OpenForReading)) {
            errno = EACCES;
            return -1;
        }
        return io::FileSystem::open(path, flags, mode);
    }
    ssize_t write(int fd, const void *buffer, size_t size) override
    {
        if (m_step == Step::Write) {
            errno = ENOSPC;
            return -1;
        }
        return io::FileSystem::write(fd, buffer, size);
    }
    bool fsync(int fd) override
    {
        if (m_step == Step::Fsync) {
            errno = EIO;
            return false;
        }
        return io::FileSystem::fsync(fd);
    }
    bool rename(const QString &from, const QString &to) override
    {
        if (m_step == Step::Rename) {
            errno = EACCES;
            return false;
        }
        return io::FileSystem::rename(from, to);
    }

private:
    Step m_step;
};

TEST_F(IniFileTest, FailedWriteSaysUnableToWriteAndLeavesTheFileAsItWas)
{
    using Step = FailingFileSystem::Step;
    const QByteArray before = "[SETUP]\r\nFPos=0\r\n[FORM]\r\nLEFT=130\r\n";
    for (Step step : {Step::OpenForReading, Step::CreateTemp, Step::Write, Step::Fsync, Step::Rename}) {
        putBytes(path(), before);
        FailingFileSystem failing(step);
        io::ScopedFileSystem scoped(&failing);
        IniFile ini(path());
        const io::Status status = ini.writeBool(QStringLiteral("SETUP"), QStringLiteral("FPos"), true);
        EXPECT_FALSE(status) << "step " << static_cast<int>(step);
        EXPECT_EQ(status.message(), QStringLiteral("Unable to write to ") + path())
            << "step " << static_cast<int>(step);
        EXPECT_EQ(bytesOf(path()), before) << "step " << static_cast<int>(step);
        EXPECT_EQ(namesIn(dir.path()), QStringList{QStringLiteral("VexalSet.ini")})
            << "step " << static_cast<int>(step);
    }
}

TEST_F(IniFileTest, FailedWriteOfANewFileLeavesNoFile)
{
    FailingFileSystem failing(FailingFileSystem::Step::CreateTemp);
    io::ScopedFileSystem scoped(&failing);
    IniFile ini(dir.filePath(QStringLiteral("VexalSet.ini")));
    const io::Status status = ini.writeString(QStringLiteral("SETUP"), QStringLiteral("Name"), kHong);
    EXPECT_EQ(status.message(), QStringLiteral("Unable to write to ") + ini.fileName());
    EXPECT_TRUE(namesIn(dir.path()).isEmpty());
}

} // namespace
} // namespace vexal::settings
