// The setup dialog's check of the "DB 파일명" box, and "[저장]" refusing a name it does not
// allow without writing anything.

#include "settings/SetupOptions.h"

#include "TestFiles.h"
#include "settings/Settings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vexal::settings {
namespace {

TEST(SetupFileName, OnlyAPlainFileNameOfTheWorkingFolderIsAllowed)
{
    const struct {
        const char *name;
        bool allowed;
    } cases[] = {
        {"Vexal", true},
        {"Friends", true},
        {"주소록", true},
        {"my book", true},
        {"a.b", true},      // a dot inside the name is part of it
        {"", false},        // the book would be the hidden file ".DBZ"
        {"   ", false},     // read back as empty: the same
        {".hidden", false}, // a hidden file
        {".", false},
        {"..", false},
        {"a..b", false},
        {"../Vexal", false},
        {"sub/Vexal", false},
        {"/tmp/x", false},
        {"sub\\Vexal", false},
        {"a\tb", false},
        {"a\nb", false},
        {"a\x7f"
         "b",
         false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(bookNameAllowed(QString::fromUtf8(c.name)), c.allowed) << '"' << c.name << '"';
}

TEST(SetupFileName, TheMessageNamesWhatIsAllowed)
{
    const QString text = bookNameRuleText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("DB 파일명은 "))) << text.toStdString();
    for (const char *part : {".DBZ", "/", "\\", ".."})
        EXPECT_TRUE(text.contains(QString::fromLatin1(part))) << part;
    EXPECT_EQ(bookNameRuleCaption(), pageSizeRangeCaption());
}

TEST(SetupFileName, SaveRefusesAForbiddenNameAndWritesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("VexalSet.ini"));
    const QByteArray before = "[SETUP]\r\nDataNum=20\r\nFileName=Book\r\n";
    testfiles::putBytes(path, before);

    for (const char *name : {"", "../Book", "a/b", ".Book"}) {
        IniFile ini(path);
        SetupOptions options = defaultSetupOptions();
        options.dataNum = 30;
        options.fileName = QString::fromUtf8(name);
        const io::Status s = writeSetupOptions(ini, options);
        EXPECT_FALSE(s.ok()) << name;
        EXPECT_EQ(s.message(), bookNameRuleText()) << name;
        EXPECT_EQ(testfiles::bytesOf(path), before) << name;
    }

    IniFile ini(path);
    SetupOptions options = defaultSetupOptions();
    options.fileName = QStringLiteral("Friends");
    ASSERT_TRUE(writeSetupOptions(ini, options).ok());
    EXPECT_EQ(bookName(IniFile(path)), QStringLiteral("Friends"));
}

} // namespace
} // namespace vexal::settings
