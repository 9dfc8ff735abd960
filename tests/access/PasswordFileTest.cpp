// The password file: setting and switching off the password, and the gate's check. The file
// lies beside the book in a temporary working folder that is also HOME (QStandardPaths' test
// mode), never the real user's.

#include "access/PasswordFile.h"

#include "TestBook.h"
#include "io/FileSystem.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "store/Scramble.h"
#include "text/Cp949.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vexal::access {
namespace {

using settings::IniFile;

class PasswordFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        QStandardPaths::setTestModeEnabled(true);
        // The password file lies beside the book, in the working folder.
        m_oldFolder = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(home.path()));
        path = QFileInfo(settings::passwordFilePath()).absoluteFilePath();
        ASSERT_TRUE(path.startsWith(home.path() + QLatin1Char('/'))) << path.toStdString();
    }
    void TearDown() override
    {
        QDir::setCurrent(m_oldFolder);
        QStandardPaths::setTestModeEnabled(false);
        qputenv("HOME", m_oldHome);
    }

    QByteArray bytes() const { return testing::readFile(path); }
    void put(const QByteArray &content)
    {
        ASSERT_TRUE(QDir().mkpath(io::folderOf(path)));
        ASSERT_TRUE(testing::writeFile(path, content));
    }

    QTemporaryDir home;
    QString path;

private:
    QByteArray m_oldHome;
    QString m_oldFolder;
};

TEST_F(PasswordFileTest, SettingWritesASaltedHashTheSwitchAndTheName)
{
    IniFile pif = settings::passwordFile();
    ASSERT_TRUE(setPassword(pif, QStringLiteral("홍길동"), QStringLiteral("Secret 1")));

    const QString hash =
        pif.readString(QStringLiteral("PROGMAN"), QStringLiteral("SECRETPASSWORD"), QString());
    EXPECT_TRUE(hash.startsWith(QLatin1String("$argon2id$"))) << hash.toStdString();
    EXPECT_EQ(bytes(),
              QByteArray("[PROGMAN]\r\nSECRETPASSWORD=") + hash.toLatin1()
                  + "\r\nSECRET=1\r\n\r\n[SETUP]\r\nName=" + text::toCp949(QStringLiteral("홍길동"))
                  + "\r\n");
    EXPECT_TRUE(settings::passwordSwitchedOn(pif));
    EXPECT_TRUE(hasStoredPassword(pif));

    // The same password again gets a new salt.
    ASSERT_TRUE(setPassword(pif, QString(), QStringLiteral("Secret 1")));
    EXPECT_NE(pif.readString(QStringLiteral("PROGMAN"), QStringLiteral("SECRETPASSWORD"), QString()), hash);
    EXPECT_EQ(pif.readString(QStringLiteral("SETUP"), QStringLiteral("Name"), QStringLiteral("?")),
              QString());
}

TEST_F(PasswordFileTest, OnlyTheExactTextIsAccepted)
{
    IniFile pif = settings::passwordFile();
    ASSERT_TRUE(setPassword(pif, QStringLiteral("user"), QStringLiteral("Pass 암호")));
    const struct {
        const char *typed;
        bool accepted;
    } cases[] = {
        {"Pass 암호", true},   {"pass 암호", false},  // letter case counts
        {"PASS 암호", false},  {"Pass 암호 ", false}, // no trimming
        {" Pass 암호", false}, {"Pass", false},       {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(passwordAccepted(pif, QString::fromUtf8(c.typed)), c.accepted) << c.typed;
}

TEST_F(PasswordFileTest, AnEmptyPasswordOpensOnlyWithAnEmptyBox)
{
    IniFile pif = settings::passwordFile();
    ASSERT_TRUE(setPassword(pif, QStringLiteral("user"), QString()));
    EXPECT_TRUE(passwordAccepted(pif, QString()));
    EXPECT_FALSE(passwordAccepted(pif, QStringLiteral(" ")));
}

TEST_F(PasswordFileTest, SwitchedOffAcceptsAnythingAndKeepsTheHash)
{
    IniFile pif = settings::passwordFile();
    ASSERT_TRUE(setPassword(pif, QStringLiteral("user"), QStringLiteral("right")));
    const QString hash =
        pif.readString(QStringLiteral("PROGMAN"), QStringLiteral("SECRETPASSWORD"), QString());
    ASSERT_TRUE(switchPasswordOff(pif));

    EXPECT_FALSE(settings::passwordSwitchedOn(pif));
    EXPECT_TRUE(passwordAccepted(pif, QStringLiteral("wrong")));
    EXPECT_TRUE(passwordAccepted(pif, QString()));
    EXPECT_EQ(pif.readString(QStringLiteral("PROGMAN"), QStringLiteral("SECRETPASSWORD"), QString()), hash);
    EXPECT_TRUE(bytes().contains("SECRET=0\r\n"));

    // Switched on again by hand: the old password is still the one.
    ASSERT_TRUE(pif.writeBool(QStringLiteral("PROGMAN"), QStringLiteral("SECRET"), true));
    EXPECT_TRUE(passwordAccepted(pif, QStringLiteral("right")));
    EXPECT_FALSE(passwordAccepted(pif, QStringLiteral("wrong")));
}

TEST_F(PasswordFileTest, NoFileMeansNoPassword)
{
    IniFile pif = settings::passwordFile();
    EXPECT_FALSE(settings::passwordSwitchedOn(pif));
    EXPECT_FALSE(hasStoredPassword(pif));
    EXPECT_TRUE(passwordAccepted(pif, QStringLiteral("anything")));
    EXPECT_FALSE(QFile::exists(path));
}

// Hand-edited files: the switch on with no usable hash opens for nothing, the empty box
// included.
TEST_F(PasswordFileTest, SwitchedOnWithoutAUsableHashMatchesNothing)
{
    // The password "abc" as an old copy of the program stored it: scrambled.
    QByteArray scrambled("abc");
    store::scrambleField(scrambled.data());
    const QByteArray stored[] = {
        QByteArray(),                                                   // no key at all
        "SECRETPASSWORD=\r\n",                                          // empty value
        "SECRETPASSWORD=abc\r\n",                                       // the password itself
        "SECRETPASSWORD=" + scrambled + "\r\n",                         // scrambled
        "SECRETPASSWORD=$argon2id$v=19$m=65536,t=2,p=1$not-a-hash\r\n", // damaged
        "SECRETPASSWORD=$2y$10$abcdefghijklmnopqrstuuABCDEFGHIJKLMNOPQRSTUVWXYZ0123\r\n", // bcrypt
    };
    for (const QByteArray &line : stored) {
        put("[PROGMAN]\r\nSECRET=1\r\n" + line);
        IniFile pif = settings::passwordFile();
        EXPECT_TRUE(settings::passwordSwitchedOn(pif)) << line.constData();
        EXPECT_FALSE(hasStoredPassword(pif)) << line.constData();
        for (const char *typed : {"abc", "", "$argon2id$v=19$m=65536,t=2,p=1$not-a-hash"})
            EXPECT_FALSE(passwordAccepted(pif, QString::fromLatin1(typed))) << line.constData() << typed;
    }
}

TEST_F(PasswordFileTest, TheFileNeverHoldsThePassword)
{
    const QString password = QStringLiteral("비밀Pw12");
    IniFile pif = settings::passwordFile();
    ASSERT_TRUE(setPassword(pif, QStringLiteral("user"), password));
    ASSERT_TRUE(switchPasswordOff(pif));
    const QByteArray file = bytes();
    QByteArray cp949 = text::toCp949(password);
    QByteArray scrambled = cp949;
    store::scrambleField(scrambled.data());
    for (const QByteArray &form : {password.toUtf8(), cp949, scrambled, QByteArray("Pw12")})
        EXPECT_FALSE(file.contains(form)) << file.constData();
}

// The password belongs to the book: a file left at the former place (one per user) is moved
// beside the book, and from there it guards the book whatever config folder is in use.
TEST_F(PasswordFileTest, AFileAtTheFormerPlaceIsMovedBesideTheBookAndGuardsItThere)
{
    const QString former = settings::formerPasswordFilePath();
    ASSERT_TRUE(QDir().mkpath(io::folderOf(former)));
    {
        IniFile old(former);
        ASSERT_TRUE(setPassword(old, QStringLiteral("user"), QStringLiteral("pw")));
    }
    const QByteArray content = testing::readFile(former);
    const QString book = QStringLiteral("./Vexal.DBZ");
    GateCheck check = checkGate(book);
    EXPECT_EQ(check.need, GateNeed::Password);
    EXPECT_EQ(check.passwordFile, settings::passwordFilePath());
    EXPECT_EQ(bytes(), content) << "moved whole";
    EXPECT_FALSE(QFile::exists(former)) << "and removed from the old place";
    EXPECT_TRUE(passwordAccepted(IniFile(check.passwordFile), QStringLiteral("pw")));

    // Another config folder (XDG_CONFIG_HOME at an empty one) changes nothing now.
    QTemporaryDir otherHome;
    qputenv("HOME", QFile::encodeName(otherHome.path()));
    check = checkGate(book);
    EXPECT_EQ(check.need, GateNeed::Password);

    // The password switched off opens the book; no file at all too.
    IniFile pif(check.passwordFile);
    ASSERT_TRUE(switchPasswordOff(pif));
    EXPECT_EQ(checkGate(book).need, GateNeed::Open);
    EXPECT_EQ(checkGate(QStringLiteral("./Other.DBZ")).need, GateNeed::Open);
}

// A password file that cannot be read keeps the book shut, and lets no password through.
TEST_F(PasswordFileTest, APasswordFileThatCannotBeReadKeepsTheBookShut)
{
    const QString book = QStringLiteral("./Vexal.DBZ");
    for (const char *kind : {"folder", "fifo", "former folder"}) {
        QFile::remove(path);
        QDir().rmdir(path);
        const QString former = settings::formerPasswordFilePath();
        QDir().rmdir(former);
        const QString blocked = QLatin1String(kind) == QLatin1String("former folder") ? former : path;
        if (QLatin1String(kind) == QLatin1String("fifo"))
            ASSERT_EQ(::mkfifo(QFile::encodeName(blocked).constData(), 0600), 0);
        else
            ASSERT_TRUE(QDir().mkpath(blocked));
        const GateCheck check = checkGate(book);
        EXPECT_EQ(check.need, GateNeed::Unreadable) << kind;
        EXPECT_EQ(QFileInfo(check.passwordFile).absoluteFilePath(), blocked) << kind;
        EXPECT_FALSE(check.error.isEmpty()) << kind;
        EXPECT_TRUE(unreadablePasswordFileText(check).contains(QStringLiteral("열지 않습니다"))) << kind;
        EXPECT_FALSE(passwordAccepted(IniFile(blocked), QString())) << kind;
        QFile::remove(blocked);
        QDir().rmdir(blocked);
    }
}

// The three keys go in one after the other, the hash first and the switch after it; a write
// that fails stops there and says which file could not be written. The switch is never on
// without a hash that opens the program.
TEST_F(PasswordFileTest, AFailedWriteStopsAndIsReported)
{
    struct Case {
        int failingWrite;
        bool hashWritten;
        bool secretOn;
    };
    for (const Case &c : {Case{1, false, false}, Case{2, true, false}, Case{3, true, true}}) {
        put("[PROGMAN]\r\nSECRET=0\r\n");
        testing::FaultyFileSystem faulty;
        faulty.failRenameAt = c.failingWrite;
        io::Status s = io::Status::success();
        {
            io::ScopedFileSystem scoped(&faulty);
            IniFile pif = settings::passwordFile();
            s = setPassword(pif, QStringLiteral("user"), QStringLiteral("pw"));
        }
        EXPECT_FALSE(s) << c.failingWrite;
        EXPECT_EQ(s.message(), QStringLiteral("Unable to write to %1").arg(settings::passwordFilePath()))
            << s.message().toStdString();
        IniFile pif = settings::passwordFile();
        EXPECT_EQ(settings::passwordSwitchedOn(pif), c.secretOn) << c.failingWrite;
        EXPECT_EQ(hasStoredPassword(pif), c.hashWritten) << c.failingWrite;
        EXPECT_FALSE(pif.hasKey(QStringLiteral("SETUP"), QStringLiteral("Name"))) << c.failingWrite;
    }

    testing::FaultyFileSystem faulty;
    faulty.failRenameAt = 1;
    io::ScopedFileSystem scoped(&faulty);
    IniFile pif = settings::passwordFile();
    const io::Status off = switchPasswordOff(pif);
    EXPECT_EQ(off.message(), QStringLiteral("Unable to write to %1").arg(settings::passwordFilePath()));
}

} // namespace
} // namespace vexal::access
