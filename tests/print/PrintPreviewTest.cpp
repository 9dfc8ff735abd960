// Building the print page: which template the settings choose, the record of the selected row,
// "TempFile.html" written in the working folder, and a clear message for each failure. Also the
// shipped templates and the help file choice.

#include "print/PrintPreview.h"

#include "BookTest.h"
#include "TestBook.h"
#include "io/FileSystem.h"
#include "print/TemplateFill.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "text/Cp949.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace print = vexal::print;
namespace settings = vexal::settings;
namespace store = vexal::store;
namespace vt = vexal::testing;
namespace text = vexal::text;

namespace {

// Expectations compare raw bytes of the page, so Hangul in them has to be CP949 too, not the UTF-8
// of the source text.
QByteArray cp(const QString &s)
{
    return text::toCp949(s);
}

// Both sides of a comparison go through this, so the order in which a folder lists its files does
// not matter.
QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

// A working folder of the test's own with a DBZ file of three people ("사람1" .. "사람3").
class PrintPreview : public vt::FolderTest {
protected:
    PrintPreview() : FolderTest(QStringLiteral("Vexal.DBZ")) { }

    void SetUp() override
    {
        FolderTest::SetUp();
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        ASSERT_TRUE(vt::writePeople(QStringLiteral("Vexal.DBZ"), 3));
        ASSERT_EQ(book.countRecords().count, 3);
    }

    // The current folder belongs to the whole process. Left changed, it would redirect the
    // relative paths of the tests that run next.
    void TearDown() override { QDir::setCurrent(m_previous); }

    // Returns void because the ASSERT macros need it. A failure here ends only the helper; the
    // calling test is marked failed but runs on.
    static void putTemplate(const QString &path, const QByteArray &bytes)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(vt::writeFile(path, bytes));
    }

    print::Preview build(qint64 index)
    {
        return print::buildPreview(book, index, settings::IniFile(QStringLiteral("./VexalSet.ini")));
    }

    QStringList sortedFiles() const { return sorted(files()); }

    store::PersonStore book{QStringLiteral("Vexal.DBZ")};
    QString m_previous;
};

// Record 1 gives "사람2" and "02-2". The template has no html or head tag, so the charset
// declaration lands at the very front. Its lone LF becomes CR LF, and the last line, which has no
// line end, gets none.
TEST_F(PrintPreview, WithoutHtmlKeyTheDefaultTemplateIsFilledWithTheChosenRecord)
{
    putTemplate(QStringLiteral("Templates/Default.HTML"), "<title><!--%Name--></title>\n<p><!--%Phone-->");
    const print::Preview p = build(1);
    ASSERT_TRUE(p.status.ok()) << p.status.message().toStdString();
    EXPECT_EQ(p.templatePath, QStringLiteral("Templates/Default.HTML"));
    EXPECT_EQ(vt::readFile(QStringLiteral("TempFile.html")),
              "<meta charset=\"euc-kr\"><title>" + cp(QStringLiteral("사람2")) + "</title>\r\n<p>02-2");
    EXPECT_EQ(p.url, QUrl::fromLocalFile(QDir(dir.path()).absoluteFilePath(QStringLiteral("TempFile.html"))));
    EXPECT_TRUE(p.url.isLocalFile());
    // Only the page is new among the folder's files: no temporary file stays behind.
    EXPECT_EQ(sortedFiles(), sorted({QStringLiteral("TempFile.html"), QStringLiteral("Vexal.DBZ")}));
}

TEST_F(PrintPreview, HtmlKeyChoosesTheTemplateByItsHangulName)
{
    settings::IniFile ini(QStringLiteral("./VexalSet.ini"));
    ASSERT_TRUE(settings::writeKey(ini, settings::kHtml, QString::fromUtf8(settings::kHtmlResetValue)).ok());
    putTemplate(QStringLiteral("Templates/Default.HTML"), "default <!--%Name-->");
    putTemplate(QStringLiteral("Templates/기본.html"), "basic <!--%Name-->");
    const print::Preview p = build(0);
    ASSERT_TRUE(p.status.ok()) << p.status.message().toStdString();
    EXPECT_EQ(p.templatePath, QStringLiteral("Templates/기본.html"));
    EXPECT_EQ(vt::readFile(QStringLiteral("TempFile.html")),
              "<meta charset=\"euc-kr\">basic " + cp(QStringLiteral("사람1")));
}

TEST_F(PrintPreview, FolderAndTemplateNamesMatchWithoutLetterCase)
{
    putTemplate(QStringLiteral("templates/default.html"), "<!--%Name-->");
    const print::Preview p = build(2);
    ASSERT_TRUE(p.status.ok()) << p.status.message().toStdString();
    EXPECT_EQ(p.templatePath, QStringLiteral("templates/default.html"));
    EXPECT_EQ(vt::readFile(QStringLiteral("TempFile.html")),
              "<meta charset=\"euc-kr\">" + cp(QStringLiteral("사람3")));
}

// Template and record both change between the builds: "[02-3]" needs the new template and the
// third person. A template or page kept from the first build would show up here.
TEST_F(PrintPreview, EveryBuildWritesThePageAnew)
{
    putTemplate(QStringLiteral("Templates/Default.HTML"), "<!--%Name-->");
    ASSERT_TRUE(build(0).status.ok());
    putTemplate(QStringLiteral("Templates/Default.HTML"), "[<!--%Phone-->]");
    ASSERT_TRUE(build(2).status.ok());
    EXPECT_EQ(vt::readFile(QStringLiteral("TempFile.html")), "<meta charset=\"euc-kr\">[02-3]");
}

// The template is looked up before the page is touched. A failure therefore leaves the old bytes
// alone, gives no address to load, and names the path that was tried.
TEST_F(PrintPreview, MissingTemplateIsReportedAndThePageStaysAsItWas)
{
    ASSERT_TRUE(vt::writeFile(QStringLiteral("TempFile.html"), "old page"));
    const print::Preview p = build(0);
    ASSERT_FALSE(p.status.ok());
    EXPECT_TRUE(p.status.message().contains(QStringLiteral("템플릿 파일이 없습니다")));
    EXPECT_TRUE(p.status.message().contains(QStringLiteral("Templates/Default.HTML")));
    EXPECT_TRUE(p.url.isEmpty());
    EXPECT_EQ(vt::readFile(QStringLiteral("TempFile.html")), "old page");
}

// A key that is there but empty differs from a missing key: it does not fall back to Default.HTML.
// The folder is created so that its absence cannot be the cause of the failure.
TEST_F(PrintPreview, EmptyHtmlValueNamesNoTemplate)
{
    settings::IniFile ini(QStringLiteral("./VexalSet.ini"));
    ASSERT_TRUE(settings::writeKey(ini, settings::kHtml, QString()).ok());
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("Templates")));
    const print::Preview p = build(0);
    ASSERT_FALSE(p.status.ok());
    EXPECT_TRUE(p.status.message().contains(QStringLiteral("템플릿 파일을 열 수 없습니다")));
    EXPECT_FALSE(QFile::exists(QStringLiteral("TempFile.html")));
}

TEST_F(PrintPreview, RecordThatCannotBeReadIsReported)
{
    putTemplate(QStringLiteral("Templates/Default.HTML"), "<!--%Name-->");
    for (qint64 index : {qint64(-1), qint64(3)}) {
        const print::Preview p = build(index);
        ASSERT_FALSE(p.status.ok()) << index;
        EXPECT_FALSE(p.status.message().isEmpty());
    }
    ASSERT_TRUE(QFile::remove(QStringLiteral("Vexal.DBZ")));
    const print::Preview gone = build(0);
    ASSERT_FALSE(gone.status.ok());
    EXPECT_TRUE(
        gone.status.message().contains(QStringLiteral("선택한 항목을 주소록 파일에서 읽을 수 없습니다")));
    EXPECT_FALSE(QFile::exists(QStringLiteral("TempFile.html")));
}

TEST_F(PrintPreview, PageThatCannotBeWrittenIsReportedAndTheOldOneStays)
{
    putTemplate(QStringLiteral("Templates/Default.HTML"), "<!--%Name-->");
    ASSERT_TRUE(vt::writeFile(QStringLiteral("TempFile.html"), "old page"));
    // Declared before the guard that installs it, so it is destroyed after the guard and is never
    // in use once gone.
    vt::FaultyFileSystem faulty;
    faulty.failRenameAt = 1;
    const vexal::io::ScopedFileSystem installed(&faulty);
    const print::Preview p = build(0);
    ASSERT_FALSE(p.status.ok());
    EXPECT_TRUE(p.status.message().contains(QStringLiteral("TempFile.html")));
    EXPECT_EQ(vt::readFile(QStringLiteral("TempFile.html")), "old page");
    // The new page is written under a temporary name and then renamed into place. When the rename
    // fails, the temporary file has to be removed as well, or a person's data would stay in the
    // folder.
    EXPECT_EQ(sortedFiles(), sorted({QStringLiteral("TempFile.html"), QStringLiteral("Vexal.DBZ")}));
}

int modeOf(const QString &path)
{
    struct stat st { };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// The page holds a whole person: it is its owner's alone, also when an earlier page or a
// temporary page left behind was readable by others.
TEST_F(PrintPreview, PageIsReadableByItsOwnerOnly)
{
    putTemplate(QStringLiteral("Templates/Default.HTML"), "<!--%Zumin-->");
    const struct {
        const char *what;
        const char *before; // a file there before the build, or none
        int beforeMode;
    } cases[] = {
        {"no page yet", nullptr, 0},
        {"an earlier page open to all", "TempFile.html", 0644},
        {"a temporary page left behind", "TempFile.html.new", 0666},
    };
    for (const auto &c : cases) {
        // The build of the round before left a page with mode 0600. Kept, it would spoil the cases
        // that must start without a page. In the first round there is nothing to remove, so the
        // result is not checked.
        QFile::remove(QStringLiteral("TempFile.html"));
        if (c.before) {
            ASSERT_TRUE(vt::writeFile(QString::fromLatin1(c.before), "old"));
            // The mode of a newly written file depends on the umask, so the open mode is set
            // explicitly.
            ASSERT_EQ(::chmod(c.before, mode_t(c.beforeMode)), 0);
        }
        const print::Preview p = build(0);
        ASSERT_TRUE(p.status.ok()) << c.what << ": " << p.status.message().toStdString();
        // 0600 is read and write for the owner and nothing for group or others. Exact equality
        // also catches a build that takes over the 0644 or 0666 of the file it found.
        EXPECT_EQ(modeOf(QStringLiteral("TempFile.html")), 0600) << c.what;
        EXPECT_FALSE(QFile::exists(QStringLiteral("TempFile.html.new"))) << c.what;
    }
}

// A file system whose removals fail as on a read-only folder.
class RemoveRefused : public vexal::io::FileSystem {
public:
    bool remove(const QString &) override
    {
        // The reported message takes its reason from errno, so a refusal that left errno alone
        // could not be told apart by its text.
        errno = EACCES;
        return false;
    }
};

TEST_F(PrintPreview, ClosingRemovesThePageAndAnyTemporaryPage)
{
    putTemplate(QStringLiteral("Templates/Default.HTML"), "<!--%Name-->");
    ASSERT_TRUE(build(0).status.ok());
    ASSERT_TRUE(vt::writeFile(QStringLiteral("TempFile.html.new"), "half a page"));
    {
        RemoveRefused refused;
        const vexal::io::ScopedFileSystem installed(&refused);
        const vexal::io::Status failed = print::removePreviewFile();
        EXPECT_FALSE(failed.ok());
        EXPECT_TRUE(failed.message().contains(vexal::io::errorText(EACCES)))
            << failed.message().toStdString();
    }
    EXPECT_TRUE(QFile::exists(QStringLiteral("TempFile.html")));

    EXPECT_TRUE(print::removePreviewFile().ok());
    EXPECT_EQ(sortedFiles(), sorted({QStringLiteral("Vexal.DBZ")}));
    EXPECT_TRUE(print::removePreviewFile().ok()); // nothing left to remove is no failure

    // A page whose name differs in letter case is the same page.
    ASSERT_TRUE(vt::writeFile(QStringLiteral("TEMPFILE.HTML"), "old page"));
    EXPECT_TRUE(print::removePreviewFile().ok());
    EXPECT_EQ(sortedFiles(), sorted({QStringLiteral("Vexal.DBZ")}));
}

// Escaping has to come before the line break turns into a br tag; the other way round, that tag
// would be escaped too and show as text. Each character is escaped once: "x&y" becomes "x&amp;y".
TEST(PrintErrorPage, ShowsTheMessageEscapedWithItsLineBreaks)
{
    const QString page = print::errorPageHtml(QStringLiteral("<b>템플릿</b> 없음\nTemplates/x&y"));
    EXPECT_TRUE(page.contains(QStringLiteral("&lt;b&gt;템플릿&lt;/b&gt; 없음<br>Templates/x&amp;y")));
    EXPECT_FALSE(page.contains(QStringLiteral("<b>템플릿")));
}

// Choosing the help file needs no records, so this fixture only changes the working folder and
// writes no people file.
class PrintHelpFile : public vt::FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
    }
    void TearDown() override { QDir::setCurrent(m_previous); }
    QString m_previous;
};

// The files are added one by one, and the .chm is still there when the page appears, so the last
// check proves precedence and not mere presence. The answer keeps the spelling on disk,
// "vexal2k.HTML", and is empty when there is no help.
TEST_F(PrintHelpFile, ThePageComesFirstThenTheCompiledHelp)
{
    EXPECT_EQ(print::helpFilePath(), QString());
    ASSERT_TRUE(vt::writeFile(QStringLiteral("Vexal2K.chm"), "chm"));
    EXPECT_EQ(print::helpFilePath(), QStringLiteral("Vexal2K.chm"));
    ASSERT_TRUE(vt::writeFile(QStringLiteral("vexal2k.HTML"), "<html>"));
    EXPECT_EQ(print::helpFilePath(), QStringLiteral("vexal2k.HTML"));
}

// The templates the program ships: CP949 with a matching declaration, every tag once and each
// where the fill finds it.
class ShippedTemplate : public ::testing::TestWithParam<const char *> { };

TEST_P(ShippedTemplate, UsesEveryTagOnceAndFillsCompletely)
{
    const QString path = QStringLiteral(VEXAL_SOURCE_DIR "/templates/") + QString::fromUtf8(GetParam());
    const QByteArray bytes = vt::readFile(path);
    ASSERT_FALSE(bytes.isEmpty()) << path.toStdString();

    const QString decoded = text::fromCp949(bytes);
    EXPECT_FALSE(decoded.contains(QChar::ReplacementCharacter)) << "not CP949";
    EXPECT_TRUE(bytes.contains("charset=euc-kr") || bytes.contains("charset=\"euc-kr\""));
    EXPECT_TRUE(bytes.contains("@page"));

    for (const print::TemplateTag &tag : print::templateTags())
        EXPECT_EQ(bytes.count(tag.tag), 1) << tag.tag;

    std::array<QByteArray, store::kFieldCount> fields;
    for (int i = 0; i < store::kFieldCount; ++i)
        fields[size_t(i)] = "#F" + QByteArray::number(i) + "#";
    const QByteArray filled = print::fillTemplate(bytes, fields);
    EXPECT_FALSE(filled.contains("<!--%"));
    for (int i = 0; i < store::kFieldCount; ++i)
        EXPECT_TRUE(filled.contains("#F" + QByteArray::number(i) + "#")) << i;
}

// Test names may hold only ASCII letters, digits and underscores, so the Hangul file name cannot
// serve as one and the index picks a name instead.
INSTANTIATE_TEST_SUITE_P(PrintTemplates, ShippedTemplate, ::testing::Values("Default.HTML", "기본.html"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return info.index == 0 ? std::string("Default") : std::string("Basic");
                         });

} // namespace

// A page that declares no character set reads as Korean; one that declares any keeps it.
TEST(PrintPreviewCharset, PagesWithoutADeclarationAreDeclaredKorean)
{
    const struct {
        QByteArray page;
        QByteArray shown;
    } cases[] = {
        {"<html><head><title>x</title></head></html>",
         "<html><head><meta charset=\"euc-kr\"><title>x</title></head></html>"},
        {"<!DOCTYPE html>\r\n<HTML><HEAD lang=ko>\r\n<body>x</body>",
         "<!DOCTYPE html>\r\n<HTML><HEAD lang=ko><meta charset=\"euc-kr\">\r\n<body>x</body>"},
        {"<html><header>x</header></html>", "<html><meta charset=\"euc-kr\"><header>x</header></html>"},
        {"<p>x</p>", "<meta charset=\"euc-kr\"><p>x</p>"},
        {"", "<meta charset=\"euc-kr\">"},
        {"<html><head><meta charset=\"utf-8\"></head></html>",
         "<html><head><meta charset=\"utf-8\"></head></html>"},
        {"<head><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; Charset=EUC-KR\"></head>",
         "<head><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; Charset=EUC-KR\"></head>"},
        {"\xEF\xBB\xBF<html><head></head></html>", "\xEF\xBB\xBF<html><head></head></html>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(vexal::print::declareKoreanCharset(c.page), c.shown) << c.page.constData();

    // A tag whose name ends right where the first 1,024 bytes end: what follows it is read from
    // the page, not past the end of those bytes.
    const QByteArray lead(1024 - 5, ' ');
    EXPECT_EQ(vexal::print::declareKoreanCharset(lead + "<head>x"),
              lead + "<head><meta charset=\"euc-kr\">x");
}
