// vexal-dbz: counting, dumping, checking and adding from the command line.
#include "BookTest.h"
#include "DbzCommand.h"
#include "LockHolderProcess.h"
#include "RunHere.h"
#include "access/PasswordFile.h"
#include "io/Clock.h"
#include "io/FileSystem.h"
#include "store/Messages.h"
#include "store/PersonRecord.h"
#include "store/RecordBuilder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <cerrno>
#include <ostream>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vexal::store;
using vexal::testing::parseCsv;
using vexal::testing::readFile;
using vexal::testing::recordFrom;

namespace {

// QProcess wants an application object.
class AppEnvironment : public ::testing::Environment {
public:
    // GoogleTest runs this before the first test. An application object that already exists is
    // left alone and m_app stays null, so TearDown deletes nothing it did not create.
    void SetUp() override
    {
        if (!QCoreApplication::instance())
            m_app = new QCoreApplication(m_argc, m_argv);
    }
    void TearDown() override
    {
        delete m_app;
        m_app = nullptr;
    }

private:
    // QCoreApplication keeps a reference to argc and uses argv for as long as it lives. Both are
    // therefore members, which outlive m_app, and not locals of SetUp.
    int m_argc = 1;
    char m_name[16] = "test_tools";
    char *m_argv[2] = {m_name, nullptr};
    QCoreApplication *m_app = nullptr;
};

[[maybe_unused]] ::testing::Environment *const g_app =
    ::testing::AddGlobalTestEnvironment(new AppEnvironment);

// Output is kept as raw bytes so that tests can compare it exactly; the text helpers decode it as
// UTF-8. The defaults, -1 and no normal exit, are what a test sees when the program did not run to
// its end.
struct ToolRun {
    int exitCode = -1;
    bool normalExit = false;
    QByteArray out;
    QByteArray err;

    QString errText() const { return QString::fromUtf8(err); }
    QString outText() const { return QString::fromUtf8(out); }
};

ToolRun vexalDbz(const QStringList &args,
                 const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(environment);
    p.start(QStringLiteral(VEXAL_DBZ_PROGRAM), args);
    ToolRun run;
    if (!p.waitForStarted(10000) || !p.waitForFinished(60000)) {
        ADD_FAILURE() << "vexal-dbz did not run: " << p.errorString().toStdString();
        p.kill();
        p.waitForFinished();
        return run;
    }
    run.normalExit = p.exitStatus() == QProcess::NormalExit;
    run.exitCode = p.exitCode();
    run.out = p.readAllStandardOutput();
    run.err = p.readAllStandardError();
    return run;
}

class VexalDbz : public vexal::testing::FolderTest {
protected:
    VexalDbz() : FolderTest(QStringLiteral("주소록.DBZ")) { }

    // A second name for the inherited path, not a copy.
    const QString &book = path;
};

} // namespace

// ---- as a program ------------------------------------------------------------------------------

TEST_F(VexalDbz, AddCountDumpRoundTripWithHangul)
{
    const QString memo = QStringLiteral("첫 줄\n\"둘째\", 줄");
    ToolRun r = vexalDbz(
        {QStringLiteral("add"), book, QStringLiteral("Name=홍길동"), QStringLiteral("email=hong@example.com"),
         QStringLiteral("HOBBY=독서"), QStringLiteral("Address=서울시 강남구 역삼동 1번지"),
         QStringLiteral("Memo=") + memo, QStringLiteral("Sex=여자"), QStringLiteral("NickName=a=b")});
    ASSERT_TRUE(r.normalExit);
    ASSERT_EQ(r.exitCode, 0) << r.errText().toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.errText().toStdString();
    ASSERT_EQ(QFileInfo(book).size(), kRecordSize) << "the missing book was created with one person";

    r = vexalDbz({QStringLiteral("add"), book, QStringLiteral("Name=김철수")});
    ASSERT_EQ(r.exitCode, 0) << r.errText().toStdString();

    r = vexalDbz({QStringLiteral("count"), book});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, QByteArray("2\n"));

    r = vexalDbz({QStringLiteral("dump"), book});
    ASSERT_EQ(r.exitCode, 0) << r.errText().toStdString();
    const QList<QStringList> rows = parseCsv(r.out);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].join(QLatin1Char(',')),
              QStringLiteral("Name,Phone,Email,San,Job,Url,Zumin,Hobby,Address,Cars,Age,HandPhone,Sex,"
                             "NickName,Birth,BloodType,ZipCode,ResPect,Memo,Date"));
    const QRegularExpression stamp(
        QStringLiteral("^\\d{4}년 \\d{1,2}월 \\d{1,2}일 \\d{1,2}시 \\d{1,2}분 \\d{1,2}초 $"));

    // The newest person comes first; what was left out holds the dialog's untouched values.
    const QStringList kim = rows[1];
    ASSERT_EQ(kim.size(), kFieldCount);
    EXPECT_EQ(
        kim.mid(0, 19),
        (QStringList{QStringLiteral("김철수"), QString(), QStringLiteral("[없음]"), QString(), QString(),
                     QStringLiteral("[없음]"), QStringLiteral("000000-0000000"), QStringLiteral("[빠짐]"),
                     QStringLiteral("[빠짐]"), QStringLiteral("없다"), QString(), QStringLiteral("[없음]"),
                     QStringLiteral("남자"), QStringLiteral("[없음]"), QStringLiteral("    년  월  일"),
                     QStringLiteral("?"), QStringLiteral("000-000"), QStringLiteral("[빠짐]"), QString()}));
    EXPECT_TRUE(stamp.match(kim[19]).hasMatch()) << kim[19].toStdString();

    const QStringList hong = rows[2];
    ASSERT_EQ(hong.size(), kFieldCount);
    EXPECT_EQ(hong[0], QStringLiteral("홍길동"));
    EXPECT_EQ(hong[2], QStringLiteral("hong@example.com"));
    EXPECT_EQ(hong[7], QStringLiteral("독서"));
    EXPECT_EQ(hong[8], QStringLiteral("서울시 강남구 역삼동 1번지"));
    EXPECT_EQ(hong[12], QStringLiteral("여자"));
    EXPECT_EQ(hong[13], QStringLiteral("a=b"));
    EXPECT_EQ(hong[18], QStringLiteral("첫 줄\r\n\"둘째\", 줄"));
    EXPECT_TRUE(stamp.match(hong[19]).hasMatch()) << hong[19].toStdString();

    r = vexalDbz({QStringLiteral("check"), book});
    EXPECT_EQ(r.exitCode, 0) << r.outText().toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(files(), QStringList{QStringLiteral("주소록.DBZ")}) << "no temporary file is left";
}

TEST_F(VexalDbz, FindListsWhatTheSearchBoxListsAsCsv)
{
    // Added one after another, so the file holds them newest first: 김길, 길동이, Kim, 홍길동.
    for (const QStringList &fields :
         {QStringList{QStringLiteral("Name=홍길동"), QStringLiteral("HandPhone=010-1234-5678")},
          QStringList{QStringLiteral("Name=Kim"), QStringLiteral("Email=kim@example.com")},
          QStringList{QStringLiteral("Name=길동이")}, QStringList{QStringLiteral("Name=김길")}}) {
        const ToolRun r = vexalDbz(QStringList{QStringLiteral("add"), book} + fields);
        ASSERT_EQ(r.exitCode, 0) << r.errText().toStdString();
    }
    const ToolRun dumped = vexalDbz({QStringLiteral("dump"), book});
    ASSERT_EQ(dumped.exitCode, 0);
    const QList<QByteArray> lines = dumped.out.split('\n'); // header, 김길, 길동이, Kim, 홍길동, ""
    ASSERT_EQ(lines.size(), 6);
    const auto rowsOf = [&lines](std::initializer_list<int> people) {
        QByteArray csv = lines[0] + '\n';
        for (int p : people)
            csv += lines[1 + p] + '\n';
        return csv;
    };
    const struct {
        const char *text;
        QByteArray csv;
    } cases[] = {
        {"길동", rowsOf({1, 3})}, // the name's start, then inside
        {"ㄱㄷ", rowsOf({1, 3})}, // initials
        {"김ㄱ", rowsOf({0})},    // a syllable, then an initial
        {"1234", rowsOf({3})},    // the mobile number
        {"KIM", rowsOf({2})},     // the name without regard to case, once though the e-mail starts so too
        {"없는사람", rowsOf({})},
    };
    for (const auto &c : cases) {
        const ToolRun r = vexalDbz({QStringLiteral("find"), book, QString::fromUtf8(c.text)});
        EXPECT_EQ(r.exitCode, 0) << c.text << ": " << r.errText().toStdString();
        EXPECT_EQ(r.out, c.csv) << c.text;
        EXPECT_TRUE(r.err.isEmpty()) << c.text;
    }

    ToolRun r = vexalDbz({QStringLiteral("find"), book});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.errText().contains(QLatin1String("TEXT"))) << r.errText().toStdString();
    const QString missing = dir.filePath(QStringLiteral("none.DBZ"));
    r = vexalDbz({QStringLiteral("find"), missing, QStringLiteral("김")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.err.isEmpty());
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_FALSE(QFile::exists(missing)) << "find creates nothing";
}

TEST_F(VexalDbz, AKnownNameIsRefusedWithTheDialogsMessage)
{
    ASSERT_EQ(vexalDbz({QStringLiteral("add"), book, QStringLiteral("Name=홍길동")}).exitCode, 0);
    const QByteArray before = readFile(book);
    const ToolRun r = vexalDbz(
        {QStringLiteral("add"), book, QStringLiteral("Name=홍길동"), QStringLiteral("Phone=02-000-0000")});
    EXPECT_TRUE(r.normalExit);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.errText().contains(kKnownNameText)) << r.errText().toStdString();
    EXPECT_EQ(readFile(book), before);
    EXPECT_EQ(files(), QStringList{QStringLiteral("주소록.DBZ")});
}

TEST_F(VexalDbz, AnEmptyNameIsRefusedAndNoBookIsCreated)
{
    for (const QStringList &assignments :
         {QStringList{QStringLiteral("Email=hong@example.com")}, QStringList{QStringLiteral("Name=")},
          QStringList{QStringLiteral("Name=   ")}, QStringList{}}) {
        const ToolRun r = vexalDbz(QStringList{QStringLiteral("add"), book} + assignments);
        EXPECT_EQ(r.exitCode, 1) << assignments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.errText().contains(kNoNameText)) << r.errText().toStdString();
    }
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(VexalDbz, AValueThatDoesNotFitIsRefusedNamingItsField)
{
    struct Case {
        QString assignment;
        const char *field;
    };
    const Case cases[] = {
        {QStringLiteral("Name=가나다라마바"), "Name"}, // 12 bytes in a 10-byte field
        {QStringLiteral("job=가수") + QString::fromUtf8("\xF0\x9F\x98\x80"), "Job"}, // an emoji
        {QStringLiteral("BloodType=ABO"), "BloodType"},
    };
    ASSERT_EQ(vexalDbz({QStringLiteral("add"), book, QStringLiteral("Name=김")}).exitCode, 0);
    const QByteArray before = readFile(book);
    for (const Case &c : cases) {
        QStringList args{QStringLiteral("add"), book, c.assignment};
        if (!c.assignment.startsWith(QLatin1String("Name")))
            args << QStringLiteral("Name=홍길동");
        const ToolRun r = vexalDbz(args);
        EXPECT_EQ(r.exitCode, 1) << c.field;
        EXPECT_TRUE(r.errText().contains(QLatin1String(c.field))) << r.errText().toStdString();
        EXPECT_EQ(readFile(book), before) << c.field;
    }
}

TEST_F(VexalDbz, CheckFindsStrayBytes)
{
    ASSERT_EQ(vexalDbz({QStringLiteral("add"), book, QStringLiteral("Name=홍길동")}).exitCode, 0);
    ToolRun r = vexalDbz({QStringLiteral("check"), book});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.isEmpty());

    QFile f(book);
    ASSERT_TRUE(f.open(QIODevice::Append));
    ASSERT_EQ(f.write(QByteArray(100, 'x')), 100);
    f.close();
    r = vexalDbz({QStringLiteral("check"), book});
    EXPECT_TRUE(r.normalExit);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.outText(),
              QStringLiteral("마지막 온전한 자료 뒤에 100바이트가 더 있습니다 "
                             "(파일 크기 892이(가) 792의 배수가 아닙니다)\n"));

    r = vexalDbz({QStringLiteral("count"), book});
    EXPECT_EQ(r.out, QByteArray("1\n")) << "the stray piece is no record";
}

TEST_F(VexalDbz, WrongCommandLinesExitNonZeroWithoutWriting)
{
    ASSERT_EQ(vexalDbz({QStringLiteral("add"), book, QStringLiteral("Name=홍길동")}).exitCode, 0);
    const QByteArray before = readFile(book);
    struct Case {
        QStringList args;
        int exitCode;
        const char *said; // in the error output
    };
    const Case cases[] = {
        {{}, 2, "사용법"},
        {{QStringLiteral("frobnicate"), book}, 2, "없는 명령입니다"},
        {{QStringLiteral("count")}, 2, "사용법"},
        {{QStringLiteral("dump"), book, book}, 2, "사용법"},
        {{QStringLiteral("add"), book, QStringLiteral("Name=김"), QStringLiteral("Mobile=010")}, 2, "Mobile"},
        {{QStringLiteral("add"), book, QStringLiteral("Name=김"), QStringLiteral("Phone")}, 2, "FIELD=VALUE"},
        {{QStringLiteral("add"), book, QStringLiteral("Name=김"), QStringLiteral("=x")},
         2,
         "없는 필드입니다"},
        {{QStringLiteral("add"), book, QStringLiteral("Name=김"), QStringLiteral("Date=2000")}, 2, "Date"},
        {{QStringLiteral("add"), book, QStringLiteral("Name=김"), QStringLiteral("name=이")}, 2, "두 번"},
    };
    for (const Case &c : cases) {
        const ToolRun r = vexalDbz(c.args);
        EXPECT_TRUE(r.normalExit) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.errText().contains(QString::fromUtf8(c.said))) << r.errText().toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    EXPECT_EQ(readFile(book), before);
    EXPECT_EQ(files(), QStringList{QStringLiteral("주소록.DBZ")});
}

TEST_F(VexalDbz, UnreadableAndMissingFilesAreReportedNotCrashedOn)
{
    const QString missing = dir.filePath(QStringLiteral("none.DBZ"));
    for (const QString &command :
         {QStringLiteral("count"), QStringLiteral("dump"), QStringLiteral("check")}) {
        for (const QString &file : {missing, dir.path()}) { // a folder is no book
            const ToolRun r = vexalDbz({command, file});
            EXPECT_TRUE(r.normalExit) << command.toStdString();
            EXPECT_EQ(r.exitCode, 1) << command.toStdString() << ' ' << file.toStdString();
            EXPECT_FALSE(r.err.isEmpty()) << command.toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(missing)) << "reading commands create nothing";

    const ToolRun r = vexalDbz({QStringLiteral("add"), dir.path(), QStringLiteral("Name=홍길동")});
    EXPECT_TRUE(r.normalExit);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.err.isEmpty());
}

TEST_F(VexalDbz, ABookThatIsAFifoIsRefusedByEveryCommandAtOnce)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(book).constData(), 0600), 0);
    const QString vcf = dir.filePath(QStringLiteral("in.vcf"));
    ASSERT_TRUE(vexal::testing::writeFile(vcf, "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:홍길동\r\nEND:VCARD\r\n"));
    const QString out = dir.filePath(QStringLiteral("out.csv"));
    for (const QStringList &args :
         {QStringList{QStringLiteral("count"), book}, QStringList{QStringLiteral("dump"), book},
          QStringList{QStringLiteral("check"), book},
          QStringList{QStringLiteral("find"), book, QStringLiteral("홍")},
          QStringList{QStringLiteral("add"), book, QStringLiteral("Name=홍길동")},
          QStringList{QStringLiteral("import"), QStringLiteral("vcard"), book, vcf},
          QStringList{QStringLiteral("export"), QStringLiteral("csv"), book, out},
          QStringList{QStringLiteral("import"), QStringLiteral("vcard"),
                      dir.filePath(QStringLiteral("b.DBZ")), book}}) {
        const ToolRun r = vexalDbz(args);
        EXPECT_TRUE(r.normalExit) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_NE(r.exitCode, 0) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.errText().contains(book)
                    && r.errText().contains(QStringLiteral("일반 파일이 아닙니다")))
            << r.errText().toStdString();
    }
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("b.DBZ"))));
    EXPECT_FALSE(QFileInfo(book).isFile()) << "the FIFO stays as it was";
}

TEST_F(VexalDbz, ExportIntoAPipeOrADeviceWritesAStreamAndReplacesNothing)
{
    ASSERT_EQ(vexalDbz({QStringLiteral("add"), book, QStringLiteral("Name=홍길동")}).exitCode, 0);
    ToolRun r =
        vexalDbz({QStringLiteral("export"), QStringLiteral("vcard"), book, QStringLiteral("/dev/stdout")});
    EXPECT_EQ(r.exitCode, 0) << r.errText().toStdString();
    EXPECT_TRUE(r.outText().startsWith(QStringLiteral("BEGIN:VCARD"))) << r.outText().toStdString();
    EXPECT_TRUE(r.outText().contains(QStringLiteral("FN:홍길동")));

    r = vexalDbz({QStringLiteral("export"), QStringLiteral("csv"), book, QStringLiteral("/dev/full")});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.errText().contains(QStringLiteral("/dev/full"))) << r.errText().toStdString();
    EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/full")).isFile()) << "the device stays";
}

TEST_F(VexalDbz, AGuardedBookIsOpenedOnlyWithItsPassword)
{
    ASSERT_EQ(vexalDbz({QStringLiteral("add"), book, QStringLiteral("Name=홍길동")}).exitCode, 0);
    const QString pif = dir.filePath(QStringLiteral("주소록.PIF"));
    {
        vexal::settings::IniFile file(pif);
        ASSERT_TRUE(vexal::access::setPassword(file, QStringLiteral("user"), QStringLiteral("열려라")));
    }
    const QByteArray before = readFile(book);
    const auto withPassword = [](const QString &password) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VEXAL_PASSWORD"), password);
        return environment;
    };
    const QString out = dir.filePath(QStringLiteral("out.vcf"));
    for (const QStringList &args :
         {QStringList{QStringLiteral("count"), book}, QStringList{QStringLiteral("dump"), book},
          QStringList{QStringLiteral("find"), book, QStringLiteral("홍")},
          QStringList{QStringLiteral("add"), book, QStringLiteral("Name=김철수")},
          QStringList{QStringLiteral("export"), QStringLiteral("vcard"), book, out}}) {
        const ToolRun r = vexalDbz(args, withPassword(QStringLiteral("틀림")));
        EXPECT_EQ(r.exitCode, 1) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.errText().contains(QStringLiteral("암호가 틀려"))) << r.errText().toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.outText().toStdString();
    }
    EXPECT_EQ(readFile(book), before);
    EXPECT_FALSE(QFile::exists(out));

    ToolRun r = vexalDbz({QStringLiteral("dump"), book}, withPassword(QStringLiteral("열려라")));
    EXPECT_EQ(r.exitCode, 0) << r.errText().toStdString();
    EXPECT_TRUE(r.outText().contains(QStringLiteral("홍길동")));

    // A password file that cannot be read keeps the book shut whatever is given.
    ASSERT_TRUE(QFile::remove(pif));
    ASSERT_TRUE(QDir().mkdir(pif));
    r = vexalDbz({QStringLiteral("count"), book}, withPassword(QStringLiteral("열려라")));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.errText().contains(QStringLiteral("암호 파일을 읽을 수 없어")))
        << r.errText().toStdString();
}

TEST_F(VexalDbz, AHalfWrittenLastRecordIsKeptAsideAndSaidBeforeAnAdd)
{
    const QByteArray whole = vexal::testing::numberedBook(4);
    const QByteArray piece = vexal::testing::numberedBook(5).mid(4 * kRecordSize, 400);
    ASSERT_TRUE(vexal::testing::writeFile(book, whole + piece));
    ToolRun r = vexalDbz({QStringLiteral("add"), book, QStringLiteral("Name=새사람")});
    ASSERT_EQ(r.exitCode, 0) << r.errText().toStdString();
    EXPECT_TRUE(r.errText().contains(QStringLiteral("반쯤 쓰인 자료 400바이트")))
        << r.errText().toStdString();
    const QStringList kept = vexal::testing::filesIn(dir.filePath(QStringLiteral("BackUp")));
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(kept.first().startsWith(QStringLiteral("주소록-"))) << kept.first().toStdString();
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("BackUp/")) + kept.first()), piece);
    EXPECT_EQ(QFileInfo(book).size(), 5 * kRecordSize) << "the new person and the four whole ones";

    r = vexalDbz({QStringLiteral("add"), book, QStringLiteral("Name=또사람")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.err.isEmpty()) << "told once: " << r.errText().toStdString();
}

TEST_F(VexalDbz, HelpGoesToStandardOutput)
{
    const ToolRun r = vexalDbz({QStringLiteral("--help")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.outText().startsWith(QStringLiteral("사용법: vexal-dbz")));
}

// ---- one writer at a time ---------------------------------------------------------------------

TEST_F(VexalDbz, WritersRefuseABookInUseAndLeaveItAsItWas)
{
    ASSERT_EQ(vexalDbz({QStringLiteral("add"), book, QStringLiteral("Name=김")}).exitCode, 0);
    const QByteArray before = readFile(book);
    const QString vcf = dir.filePath(QStringLiteral("in.vcf"));
    ASSERT_TRUE(vexal::testing::writeFile(vcf, "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:홍길동\r\nEND:VCARD\r\n"));
    vexal::testing::LockHolderProcess program(book); // the program has the book open
    ASSERT_EQ(program.answer(), "taken");

    const QList<QStringList> writers = {
        {QStringLiteral("add"), book, QStringLiteral("Name=홍길동")},
        {QStringLiteral("import"), QStringLiteral("vcard"), book, vcf},
        {QStringLiteral("edit"), book, QStringLiteral("김"), QStringLiteral("Memo=x")},
        {QStringLiteral("delete"), book, QStringLiteral("김")},
    };
    for (const QStringList &args : writers) {
        const ToolRun r = vexalDbz(args);
        EXPECT_TRUE(r.normalExit) << args.first().toStdString();
        EXPECT_EQ(r.exitCode, 3) << args.first().toStdString();
        EXPECT_TRUE(
            r.errText().contains(QStringLiteral("파일을 vexal_lock_holder(프로세스 %1").arg(program.pid())))
            << r.errText().toStdString();
        EXPECT_TRUE(r.errText().contains(QStringLiteral("아무것도 바꾸지 않았습니다")))
            << r.errText().toStdString();
        EXPECT_EQ(readFile(book), before) << args.first().toStdString();
    }

    // Readers need no lock.
    ToolRun r = vexalDbz({QStringLiteral("count"), book});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "1\n");
    const QString csv = dir.filePath(QStringLiteral("out.csv"));
    EXPECT_EQ(vexalDbz({QStringLiteral("export"), QStringLiteral("csv"), book, csv}).exitCode, 0);
    EXPECT_EQ(vexalDbz({QStringLiteral("check"), book}).exitCode, 0);

    // Once the program has closed the book, the same add goes through.
    program.stop();
    r = vexalDbz({QStringLiteral("add"), book, QStringLiteral("Name=홍길동")});
    EXPECT_EQ(r.exitCode, 0) << r.errText().toStdString();
    EXPECT_EQ(readFile(book).size(), 2 * kRecordSize);
}

// edit and delete find the person by its exact name: edit by the edit dialog's rules (the person
// moves to the front, a name another person has is refused), delete refuses a name held twice.
TEST_F(VexalDbz, EditAndDeleteByName)
{
    for (const char *name : {"김철수", "이영희", "박민수"})
        ASSERT_EQ(vexalDbz({QStringLiteral("add"), book, QStringLiteral("Name=") + QString::fromUtf8(name),
                            QStringLiteral("Sex=여자")})
                      .exitCode,
                  0);
    const auto names = [this] {
        QStringList list;
        const QList<QStringList> rows = parseCsv(vexalDbz({QStringLiteral("dump"), book}).out);
        for (qsizetype i = 1; i < rows.size(); ++i)
            list << rows[i][0] + QLatin1Char('/') + rows[i][1] + QLatin1Char('/') + rows[i][12];
        return list;
    };
    ASSERT_EQ(names(),
              (QStringList{QStringLiteral("박민수//여자"), QStringLiteral("이영희//여자"),
                           QStringLiteral("김철수//여자")}));

    ToolRun r = vexalDbz({QStringLiteral("edit"), book, QStringLiteral("김철수"),
                          QStringLiteral("Phone=02-123-4567"), QStringLiteral("Name=김철수님")});
    ASSERT_EQ(r.exitCode, 0) << r.errText().toStdString();
    EXPECT_EQ(names(),
              (QStringList{QStringLiteral("김철수님/02-123-4567/여자"), QStringLiteral("박민수//여자"),
                           QStringLiteral("이영희//여자")}))
        << "the edited person moves to the front, the other fields kept";

    const QByteArray before = readFile(book);
    const struct {
        QStringList args;
        int exitCode;
        const char *said;
    } refused[] = {
        {{QStringLiteral("edit"), book, QStringLiteral("이영희"), QStringLiteral("Name=박민수")},
         1,
         "이미 등록된"},
        {{QStringLiteral("edit"), book, QStringLiteral("이영희"), QStringLiteral("Name=")}, 1, "이미 등록된"},
        {{QStringLiteral("edit"), book, QStringLiteral("없는 사람"), QStringLiteral("Memo=x")},
         1,
         "인 사람이 없어"},
        {{QStringLiteral("edit"), book, QStringLiteral("이영희"), QStringLiteral("Memo")}, 2, "FIELD=VALUE"},
        {{QStringLiteral("edit"), book, QStringLiteral("이영희"),
          QStringLiteral("Job=") + QString(30, QChar(0xAC00))},
         1,
         "바이트"},
        {{QStringLiteral("delete"), book, QStringLiteral("김철수")}, 1, "인 사람이 없어"},
        {{QStringLiteral("delete"), book}, 2, "delete에는 FILE과 NAME을 주십시오."},
    };
    for (const auto &c : refused) {
        r = vexalDbz(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.errText().contains(QString::fromUtf8(c.said))) << r.errText().toStdString();
        EXPECT_EQ(readFile(book), before) << c.args.join(QLatin1Char(' ')).toStdString();
    }

    r = vexalDbz({QStringLiteral("delete"), book, QStringLiteral("이영희")});
    ASSERT_EQ(r.exitCode, 0) << r.errText().toStdString();
    EXPECT_EQ(names(),
              (QStringList{QStringLiteral("김철수님/02-123-4567/여자"), QStringLiteral("박민수//여자")}));

    // a name held twice (as another program may leave it) is never deleted on a guess
    ASSERT_TRUE(vexal::testing::writeFile(book, readFile(book) + readFile(book).right(kRecordSize)));
    r = vexalDbz({QStringLiteral("delete"), book, QStringLiteral("박민수")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.errText().contains(QStringLiteral("인 사람이 2명 있어"))) << r.errText().toStdString();
    EXPECT_EQ(names().size(), 3);
    EXPECT_EQ(files(), QStringList{QStringLiteral("주소록.DBZ")}) << "no temporary file is left";
}

TEST_F(VexalDbz, ALockLeftByAKilledProgramIsTakenOver)
{
    vexal::testing::LockHolderProcess program(book);
    ASSERT_EQ(program.answer(), "taken");
    program.kill();
    ASSERT_TRUE(QFile::exists(book + QStringLiteral(".lock")));

    const ToolRun r = vexalDbz({QStringLiteral("add"), book, QStringLiteral("Name=홍길동")});
    EXPECT_EQ(r.exitCode, 0) << r.errText().toStdString();
    EXPECT_EQ(readFile(book).size(), kRecordSize);
    EXPECT_EQ(files(), QStringList{QStringLiteral("주소록.DBZ")})
        << "the lock file goes with its last holder";
}

// ---- in this process: faults of the disk and the clock -------------------------------------

using vexal::testing::Captured;
using vexal::testing::runHere;

TEST_F(VexalDbz, TooLittleFreeSpaceIsRefusedWithTheDialogsMessage)
{
    // This add runs before the faulty file system is installed, so the book is created normally.
    ASSERT_EQ(runHere({QStringLiteral("add"), book, QStringLiteral("Name=김")}).exitCode, 0);
    const QByteArray before = readFile(book);
    vexal::testing::FaultyFileSystem fs;
    // Room for two records, 1584 bytes, is as much as the finished book would take, and the add is
    // still expected to be refused: a margin is needed beyond the file itself.
    fs.free = 2 * kRecordSize;
    // Acts on this process alone, which is why the command goes through runHere and not through
    // QProcess. fs is declared first and so outlives the scope object that points to it.
    vexal::io::ScopedFileSystem scoped(&fs);
    const Captured r = runHere({QStringLiteral("add"), book, QStringLiteral("Name=홍길동")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(kNoRoomText)) << r.err.toStdString();
    EXPECT_EQ(readFile(book), before);
}

TEST_F(VexalDbz, AFailedWriteIsReportedAndTheBookKept)
{
    ASSERT_EQ(runHere({QStringLiteral("add"), book, QStringLiteral("Name=김")}).exitCode, 0);
    const QByteArray before = readFile(book);
    vexal::testing::FaultyFileSystem fs;
    // The first write fails. The text expected below is that of ENOSPC, so the system's reason has
    // to reach the user.
    fs.failWriteAt = 1;
    vexal::io::ScopedFileSystem scoped(&fs);
    const Captured r = runHere({QStringLiteral("add"), book, QStringLiteral("Name=홍길동")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(vexal::io::errorText(ENOSPC))) << r.err.toStdString();
    EXPECT_EQ(readFile(book), before);
    // The book alone is left: a half-written temporary file would show up here.
    EXPECT_EQ(files(), QStringList{QStringLiteral("주소록.DBZ")});
}

TEST_F(VexalDbz, TheStampComesFromTheProgramsClock)
{
    vexal::io::Clock::setFixed(QDateTime(QDate(2001, 1, 1), QTime(0, 0, 0)));
    const Captured r = runHere({QStringLiteral("add"), book, QStringLiteral("Name=홍길동")});
    vexal::io::Clock::setFixed(QDateTime());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(fieldText(recordFrom(readFile(book), 0), Field::Date),
              QStringLiteral("2001년 1월 1일 0시 0분 0초 "));
}
