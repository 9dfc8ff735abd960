#include "settings/Settings.h"

#include "TestFiles.h"
#include "settings/ColorText.h"
#include "text/Cp949.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace vexal::settings {
namespace {

using testfiles::bytesOf;
using testfiles::namesIn;
using testfiles::putBytes;

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path() const { return dir.filePath(QStringLiteral("VexalSet.ini")); }

    QTemporaryDir dir;
};

TEST_F(SettingsTest, WithoutAFileEveryKeyHasItsDefault)
{
    const IniFile ini(path());
    EXPECT_EQ(pageSize(ini), 15);
    EXPECT_EQ(bookName(ini), QStringLiteral("Vexal"));
    EXPECT_FALSE(restoresWindowPosition(ini));
    EXPECT_FALSE(addFormInFull(ini));
    EXPECT_EQ(userName(ini), QString::fromUtf8("쿠벨"));
    EXPECT_FALSE(buttonSoundsOff(ini));
    EXPECT_FALSE(progressWindowsHidden(ini));
    EXPECT_EQ(listViewStyle(ini), 0);
    EXPECT_EQ(templateFile(ini), QStringLiteral("Default.HTML"));
    EXPECT_EQ(windowLeft(ini), 130);
    EXPECT_EQ(windowTop(ini), 70);
    EXPECT_EQ(borderColorText(ini), QStringLiteral("0x007ACB69"));
    EXPECT_EQ(flatColorText(ini), QStringLiteral("0x00D0F0F0"));
    // The help page of the working folder, and no mail address.
    EXPECT_EQ(QUrl(homePageAddress(ini)),
              QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("Vexal2K.html"))));
    EXPECT_EQ(makerMailAddress(ini), QString());
    EXPECT_FALSE(passwordSwitchedOn(ini));

    quint32 color = 0;
    ASSERT_TRUE(textToColor(borderColorText(ini), &color, nullptr));
    EXPECT_EQ(color, kDefaultBorderColor);
    ASSERT_TRUE(textToColor(flatColorText(ini), &color, nullptr));
    EXPECT_EQ(color, kDefaultFlatColor);
    EXPECT_TRUE(namesIn(dir.path()).isEmpty());
}

TEST_F(SettingsTest, EveryKeyIsReadFromItsOwnSection)
{
    // Each value also stands as a decoy in a wrong section, with a different value.
    const QString text = QString::fromUtf8("[USER]\r\n"
                                           "DataNum=99\r\nLEFT=99\r\nName=decoy\r\nHTML=decoy\r\n"
                                           "[setup]\r\n"
                                           "datanum=0x1E\r\n"
                                           "FILENAME=Friends\r\n"
                                           "FPos=1\r\n"
                                           "Detail=1\r\n"
                                           "Name=홍길동\r\n"
                                           "Sound=2\r\n"
                                           "ProcessWindow=1\r\n"
                                           "ListView=3\r\n"
                                           "HTML=기본.html\r\n"
                                           "HomePage=http://home.example.net/\r\n"
                                           "MakerMail=me@example.net\r\n"
                                           "BorderColor=decoy\r\n"
                                           "[Form]\r\n"
                                           "Left=-10\r\n"
                                           "Top=$20\r\n"
                                           "[USER]\r\n" // a duplicate: never read
                                           "BorderColor=clBlue\r\n"
                                           "[SETUP]\r\n"
                                           "TOP=1\r\n");
    putBytes(path(), text::toCp949(text));
    IniFile ini(path());
    // The colours are in the first [USER]; add them there.
    ASSERT_TRUE(writeKey(ini, kBorderColor, QStringLiteral("clRed")));
    ASSERT_TRUE(writeKey(ini, kColorFlat, QStringLiteral("16711680")));

    EXPECT_EQ(pageSize(ini), 30);
    EXPECT_EQ(bookName(ini), QStringLiteral("Friends"));
    EXPECT_TRUE(restoresWindowPosition(ini));
    EXPECT_TRUE(addFormInFull(ini));
    EXPECT_EQ(userName(ini), QString::fromUtf8("홍길동"));
    EXPECT_TRUE(buttonSoundsOff(ini));
    EXPECT_TRUE(progressWindowsHidden(ini));
    EXPECT_EQ(listViewStyle(ini), 3);
    EXPECT_EQ(templateFile(ini), QString::fromUtf8(kHtmlResetValue));
    EXPECT_EQ(homePageAddress(ini), QStringLiteral("http://home.example.net/"));
    EXPECT_EQ(makerMailAddress(ini), QStringLiteral("me@example.net"));
    EXPECT_EQ(windowLeft(ini), -10);
    EXPECT_EQ(windowTop(ini), 32);
    EXPECT_EQ(borderColorText(ini), QStringLiteral("clRed"));
    EXPECT_EQ(flatColorText(ini), QStringLiteral("16711680"));
    quint32 color = 0;
    ASSERT_TRUE(textToColor(borderColorText(ini), &color, nullptr));
    EXPECT_EQ(color, 0x0000FFu);
    ASSERT_TRUE(textToColor(flatColorText(ini), &color, nullptr));
    EXPECT_EQ(color, 0xFF0000u);
}

// The home page opens as an address: one with a scheme as written, a bare name as the file of
// the working folder (found whatever its letter case), nothing as nothing.
TEST_F(SettingsTest, HomePageIsAnAddressToOpen)
{
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    putBytes(dir.filePath(QStringLiteral("VEXAL2K.HTML")), "<html></html>");
    const QString folder = QDir::current().absolutePath();
    const struct {
        const char *stored; // nullptr: no HomePage key
        QString address;
    } cases[] = {
        {nullptr, QUrl::fromLocalFile(folder + QStringLiteral("/VEXAL2K.HTML")).toString()},
        {"https://home.example.net/a?b=1", QStringLiteral("https://home.example.net/a?b=1")},
        {"mailto:me@example.net", QStringLiteral("mailto:me@example.net")},
        {"도움말 페이지.html",
         QUrl::fromLocalFile(folder + QStringLiteral("/도움말 페이지.html")).toString()},
        {"", QString()},
    };
    for (const auto &c : cases) {
        QFile::remove(path());
        IniFile ini(path());
        if (c.stored) {
            ASSERT_TRUE(writeKey(ini, kHomePage, QString::fromUtf8(c.stored)).ok());
        }
        EXPECT_EQ(QUrl(homePageAddress(ini)).toString(), c.address) << (c.stored ? c.stored : "(no key)");
    }
    QDir::setCurrent(previous);
}

TEST_F(SettingsTest, KeysWriteInTheirOwnForms)
{
    IniFile ini(path());
    ASSERT_TRUE(writeKey(ini, kDataNum, 20));
    ASSERT_TRUE(writeKey(ini, kFPos, true));
    ASSERT_TRUE(writeKey(ini, kSound, false));
    ASSERT_TRUE(writeKey(ini, kFormLeft, -4));
    ASSERT_TRUE(writeKey(ini, kBorderColor, colorToText(0x0000FF)));
    EXPECT_EQ(bytesOf(path()),
              QByteArray("[SETUP]\r\nDataNum=20\r\nFPos=1\r\nSound=0\r\n"
                         "\r\n[FORM]\r\nLEFT=-4\r\n"
                         "\r\n[USER]\r\nBorderColor=clRed\r\n"));
}

TEST_F(SettingsTest, SettingsFileIsOneFileWhateverTheSpelling)
{
    EXPECT_STREQ(kSettingsFile, "./VexalSet.ini");
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    IniFile upper(QStringLiteral("./VexalSet.INI")); // as the setup dialog spells it
    const io::Status status = writeKey(upper, kDataNum, 25);
    const int read = pageSize(settingsFile());
    const QStringList names = namesIn(QStringLiteral("."));
    ASSERT_TRUE(QDir::setCurrent(previous));

    EXPECT_TRUE(status) << status.message().toStdString();
    EXPECT_EQ(read, 25);
    EXPECT_EQ(names, QStringList{QStringLiteral("VexalSet.INI")});
}

// The password file lives in the user's configuration folder; HOME is pointed at a
// temporary folder so the test touches nothing of the real user.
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
    }
    void TearDown() override
    {
        QDir::setCurrent(m_oldFolder);
        QStandardPaths::setTestModeEnabled(false);
        qputenv("HOME", m_oldHome);
    }

    QTemporaryDir home;

private:
    QByteArray m_oldHome;
    QString m_oldFolder;
};

TEST_F(PasswordFileTest, LivesBesideTheBookAndIsOffUntilSwitchedOn)
{
    const QString file = passwordFilePath();
    EXPECT_EQ(file, QStringLiteral("./Vexal.PIF"));
    EXPECT_EQ(passwordFilePathFor(QStringLiteral("/data/주소록.DBZ")), QStringLiteral("/data/주소록.PIF"));
    EXPECT_EQ(formerPasswordFilePath(),
              QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                  + QStringLiteral("/vexal2000/PROGMAN.PIF"));

    EXPECT_FALSE(passwordSwitchedOn());
    IniFile pif = passwordFile();
    ASSERT_TRUE(writeKey(pif, kSecret, true));
    EXPECT_TRUE(passwordSwitchedOn());
    EXPECT_EQ(bytesOf(file), QByteArray("[PROGMAN]\r\nSECRET=1\r\n"));
    ASSERT_TRUE(writeKey(pif, kSecret, false));
    EXPECT_FALSE(passwordSwitchedOn());

    putBytes(file, "[progman]\r\nsecret=yes\r\n");
    EXPECT_FALSE(passwordSwitchedOn());
}

} // namespace
} // namespace vexal::settings
