// The vCard commands of the "뮤렌 관리" menu driven headless against a real main window in a
// temporary working folder: where the entries sit, what an import adds and tells, what an
// export writes, and that a cancelled dialog or a failed write leaves the address book whole.

#include "ExchangeTestSupport.h"
#include "TestBook.h"
#include "WindowTest.h"
#include "exchange/ExchangeCommands.h"
#include "exchange/PeopleImport.h"
#include "exchange/VCard.h"
#include "io/FileSystem.h"
#include "main/MainWindow.h"
#include "store/Messages.h"
#include "store/PersonStore.h"
#include "ui/FlatSound.h"
#include "ui/ListView.h"
#include "ui/MessageBox.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

using vexal::exchange::CommandMessage;
using vexal::exchange::FieldIssue;
using vexal::exchange::ImportEnd;
using vexal::exchange::ImportReport;
using vexal::exchange::PersonOutcome;
using vexal::exchange::PersonReport;
using vexal::main::MainWindow;
using vexal::store::Field;
using vexal::ui::Buttons;
using vexal::ui::FileDialogRecorder;
using vexal::ui::FileDialogRequest;
using vexal::ui::Icon;
using vexal::ui::MessageRecorder;
using vexal::ui::ShownMessage;
namespace exchange = vexal::exchange;
namespace io = vexal::io;
namespace testing = vexal::testing;

// Makes ImportReport usable as a test data column: importMessages_data() stores whole reports in
// rows and importMessages() fetches them. The macro has to stand outside any namespace, with the
// type's full name.
Q_DECLARE_METATYPE(vexal::exchange::ImportReport)

namespace {

// Relative name of the book, resolved against the working folder that init() enters. Tests write
// this file before they build the window, because the window reads its book while it is
// constructed.
const QString kDbz = QStringLiteral("Vexal.DBZ");
// The captions are the menu texts without the closing ellipsis; they serve both as dialog captions
// and as message box captions.
const QString kImportCaption = QStringLiteral("vCard 가져오기");
const QString kExportCaption = QStringLiteral("vCard 내보내기");

// One card of five lines: BEGIN, VERSION, FN, TEL, END.
QByteArray card(const QString &name, const QString &mobile)
{
    return QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:%1\r\nTEL;TYPE=CELL:%2\r\nEND:VCARD\r\n")
        .arg(name, mobile)
        .toUtf8();
}

// The one OK box a command shows.
QList<ShownMessage> okBox(const QString &text, const QString &caption, Icon icon)
{
    return {ShownMessage{caption, text, icon, Buttons::Ok}};
}

QString here(const QString &name)
{
    // An absolute path, the form in which a file dialog delivers its choice. Messages that show
    // only the file name can then be told from those showing the whole path.
    return QDir::current().filePath(name);
}

QMenu *manageMenu(MainWindow &form)
{
    // Menus are found by their visible title. Actions without a submenu are passed over, and null
    // means that no title matched.
    for (QAction *a : form.menuBar()->actions()) {
        if (a->menu() && a->text() == QStringLiteral("뮤렌 관리"))
            return a->menu();
    }
    return nullptr;
}

QAction *entry(MainWindow &form, const char *name)
{
    // Searches by object name, so callers do not depend on the wording; entriesFollowRestore() is
    // the place where texts and object names are compared.
    QAction *a = form.findChild<QAction *>(QLatin1String(name));
    if (!a)
        qWarning("no menu entry %s", name);
    return a;
}

QStringList namesShown(MainWindow &form)
{
    QStringList names;
    // Reads the names from the visible list, not from the store, so a stale list is noticed.
    // Without a list widget the result is empty.
    auto *list = form.findChild<vexal::ui::ListView *>(QStringLiteral("personList"));
    for (int row = 0; list && row < list->rowCount(); ++row)
        names << list->text(row, 0);
    return names;
}

// Fills in what every outcome has in common. Despite the name it also builds Imported people;
// details such as issues, notes or sameNameLine are added by the caller. The line is counted from
// 1.
PersonReport skippedPerson(qint64 line, const QString &name, PersonOutcome outcome)
{
    PersonReport p;
    p.line = line;
    p.name = name;
    p.outcome = outcome;
    return p;
}

// An Unencodable issue needs only the characters, a TooLong issue only the two numbers, which is
// why bytes and limit default to 0.
FieldIssue issue(FieldIssue::Kind kind, Field field, const QString &characters, int bytes = 0, int limit = 0)
{
    FieldIssue i;
    i.kind = kind;
    i.field = field;
    i.characters = characters;
    i.bytes = bytes;
    i.limit = limit;
    return i;
}

} // namespace

class TestExchangeMenu : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        testing::prepareWindowTests();
        QVERIFY(m_dir.isValid());
    }

    // Runs before each test function and each data row. The tests compare the complete file list
    // of ".", so they need a folder without leftovers from the test before.
    void init() { QVERIFY(testing::enterTestFolder(m_dir)); }

    // ---- the menu

    void entriesFollowRestore()
    {
        // One person is enough, but there has to be one: with an empty book the export command
        // shows a message and opens no dialog, and the dialog count below would be 1.
        QVERIFY(testing::writePeople(kDbz, 1));
        MessageRecorder messages;
        FileDialogRecorder dialogs;
        vexal::testing::TestMainWindow form;
        QMenu *manage = manageMenu(form);
        QVERIFY(manage);
        const QList<QAction *> actions = manage->actions();
        // -1 stands for "not found" and is ruled out before the index is used.
        int restore = -1;
        for (int i = 0; i < actions.size(); ++i) {
            if (actions.at(i)->objectName() == QStringLiteral("restoreAction"))
                restore = i;
        }
        QVERIFY(restore >= 0);
        // Guards the three accesses that follow. If restore is 4, index 7 is read, so at least 8
        // actions are needed.
        QVERIFY(actions.size() > restore + 3);
        QCOMPARE(actions.at(restore + 1)->objectName(), QStringLiteral("importVCardAction"));
        QCOMPARE(actions.at(restore + 1)->text(), QStringLiteral("vCard 가져오기\u2026"));
        QCOMPARE(actions.at(restore + 2)->objectName(), QStringLiteral("exportVCardAction"));
        QCOMPARE(actions.at(restore + 2)->text(), QStringLiteral("vCard 내보내기\u2026"));
        QVERIFY(actions.at(restore + 3)->isSeparator());

        // Two-part hints: the short part as the tooltip, the long part in the status bar.
        for (int i : {restore + 1, restore + 2}) {
            QAction *a = actions.at(i);
            // chopped(1) drops the ellipsis: "vCard 가져오기…" must have the tooltip "vCard 가져오기".
            QCOMPARE(a->toolTip(), a->text().chopped(1));
            QVERIFY(!a->statusTip().isEmpty());
            // The signal is emitted directly, which gives the window the same notice as a mouse
            // passing over the entry, without opening the menu.
            emit manage->hovered(a);
            QCOMPARE(form.statusHintText(), a->statusTip());
        }

        // Each entry leads to its command: an open dialog, then a save dialog.
        actions.at(restore + 1)->trigger();
        actions.at(restore + 2)->trigger();
        QCOMPARE(dialogs.count(), 2);
        QCOMPARE(dialogs.requests().at(0).kind, FileDialogRequest::Kind::Open);
        QCOMPARE(dialogs.requests().at(1).kind, FileDialogRequest::Kind::Save);
        QCOMPARE(messages.count(), 0);
    }

    // ---- import

    void importAddsThePeopleInFront()
    {
        QVERIFY(testing::writePeople(kDbz, 2));
        QVERIFY(testing::writeFile(QStringLiteral("friends.vcf"),
                                   card(QStringLiteral("김민수"), QStringLiteral("010-1111-2222"))
                                       + card(QStringLiteral("이영희"), QStringLiteral("010-3333-4444"))
                                       + card(QStringLiteral("박철수"), QStringLiteral("010-5555-6666"))));
        MessageRecorder messages;
        FileDialogRecorder dialogs;
        vexal::testing::TestMainWindow form;
        QCOMPARE(form.book().store().recordCount(), 2);

        dialogs.queueFileName(here(QStringLiteral("friends.vcf")));
        entry(form, "importVCardAction")->trigger();

        QCOMPARE(dialogs.count(), 1);
        const FileDialogRequest &asked = dialogs.requests().first();
        QCOMPARE(asked.caption, kImportCaption);
        QVERIFY(asked.filter.startsWith(QStringLiteral("vCard (*.vcf *.vcard)")));
        QCOMPARE(messages.shown(),
                 okBox(QStringLiteral("\"friends.vcf\" 파일에서 3명을 가져왔습니다."), kImportCaption,
                       Icon::Information));

        const QStringList expected{QStringLiteral("김민수"), QStringLiteral("이영희"),
                                   QStringLiteral("박철수"), QStringLiteral("사람1"),
                                   QStringLiteral("사람2")};
        QCOMPARE(testing::namesIn(testing::readFile(kDbz)), expected);
        QCOMPARE(form.book().store().recordCount(), 5);
        QCOMPARE(form.statusCountText(), QStringLiteral("총 데이타: 5"));
        QCOMPARE(namesShown(form), expected);
        QCOMPARE(testing::filesIn(QStringLiteral(".")), (QStringList{kDbz, QStringLiteral("friends.vcf")}));
        // Like the other commands of this menu but the first three, no button sound.
        QCOMPARE(form.enterSound()->playCount(), 0);
        QCOMPARE(form.clickSound()->playCount(), 0);
    }

    void importSkipsAKnownNameAndSaysWhy()
    {
        QVERIFY(testing::writePeople(kDbz, 2));
        QVERIFY(testing::writeFile(QStringLiteral("dup.vcf"),
                                   card(QStringLiteral("김민수"), QStringLiteral("010-1111-2222"))
                                       + card(QStringLiteral("사람2"), QStringLiteral("010-3333-4444"))));
        MessageRecorder messages;
        FileDialogRecorder dialogs;
        vexal::testing::TestMainWindow form;
        dialogs.queueFileName(here(QStringLiteral("dup.vcf")));
        entry(form, "importVCardAction")->trigger();

        QCOMPARE(messages.shown(),
                 okBox(QStringLiteral("\"dup.vcf\" 파일에서 1명을 가져왔습니다.\n"
                                      "1명은 가져오지 못했습니다.\n\n"
                                      "가져오지 못한 이유:\n"
                                      "  이미 있는 이름: 1명\n\n"
                                      "가져오지 못한 사람:\n"
                                      "  6번째 줄: 사람2 - 이미 있는 이름 (주소록에 있는 이름)"),
                       kImportCaption, Icon::Warning));
        const QStringList expected{QStringLiteral("김민수"), QStringLiteral("사람1"),
                                   QStringLiteral("사람2")};
        QCOMPARE(testing::namesIn(testing::readFile(kDbz)), expected);
        QCOMPARE(form.book().store().recordCount(), 3);
        QCOMPARE(namesShown(form), expected);
    }

    void cancellingChangesNothing()
    {
        QVERIFY(testing::writePeople(kDbz, 3));
        QVERIFY(testing::writeFile(QStringLiteral("friends.vcf"),
                                   card(QStringLiteral("김민수"), QStringLiteral("010-1111-2222"))));
        const QByteArray before = testing::readFile(kDbz);
        MessageRecorder messages;
        FileDialogRecorder dialogs; // nothing queued: every dialog is cancelled
        vexal::testing::TestMainWindow form;
        const QStringList shown = namesShown(form);

        entry(form, "importVCardAction")->trigger();
        entry(form, "exportVCardAction")->trigger();

        QCOMPARE(dialogs.count(), 2);
        // The save dialog offers Vexal.vcf to begin with.
        QCOMPARE(QFileInfo(dialogs.requests().at(1).dir).fileName(), QStringLiteral("Vexal.vcf"));
        QVERIFY(dialogs.requests().at(1).filter.startsWith(QStringLiteral("vCard (*.vcf *.vcard)")));
        QCOMPARE(messages.count(), 0);
        QCOMPARE(testing::readFile(kDbz), before);
        QCOMPARE(form.book().store().recordCount(), 3);
        QCOMPARE(namesShown(form), shown);
        QCOMPARE(testing::filesIn(QStringLiteral(".")), (QStringList{kDbz, QStringLiteral("friends.vcf")}));
    }

    void importFailures_data()
    {
        // The flag picks which of two failing file systems importFailures() installs.
        QTest::addColumn<bool>("refuseRename"); // otherwise: too little room
        QTest::newRow("rename refused") << true;
        QTest::newRow("no room") << false;
    }

    // A write that cannot be finished leaves the book, the count and the list as they were.
    void importFailures()
    {
        QFETCH(bool, refuseRename);
        QVERIFY(testing::writePeople(kDbz, 2));
        QVERIFY(testing::writeFile(QStringLiteral("friends.vcf"),
                                   card(QStringLiteral("김민수"), QStringLiteral("010-1111-2222"))
                                       + card(QStringLiteral("이영희"), QStringLiteral("010-3333-4444"))));
        const QByteArray before = testing::readFile(kDbz);
        MessageRecorder messages;
        FileDialogRecorder dialogs;
        vexal::testing::TestMainWindow form;
        const QStringList shown = namesShown(form);

        testing::RenameRefused refused;
        testing::FaultyFileSystem full;
        full.free = 3 * 792;
        io::ScopedFileSystem scoped(refuseRename ? static_cast<io::FileSystem *>(&refused) : &full);
        dialogs.queueFileName(here(QStringLiteral("friends.vcf")));
        entry(form, "importVCardAction")->trigger();

        QCOMPARE(messages.count(), 1);
        const ShownMessage shownMessage = messages.last();
        QCOMPARE(shownMessage.icon, Icon::Error);
        if (refuseRename) {
            QCOMPARE(shownMessage.title, kImportCaption);
            const QString head =
                QStringLiteral("\"friends.vcf\" 파일의 사람들을 주소록에 저장하지 못했습니다.\n"
                               "주소록은 바뀌지 않았습니다.\n\n");
            QVERIFY2(shownMessage.text.startsWith(head), qPrintable(shownMessage.text));
            QVERIFY(shownMessage.text.size() > head.size()); // what the system said
        } else {
            QCOMPARE(shownMessage,
                     (ShownMessage{vexal::store::kNoRoomCaption, vexal::store::kNoRoomText, Icon::Error,
                                   Buttons::Ok}));
        }
        QCOMPARE(testing::readFile(kDbz), before);
        QCOMPARE(form.book().store().recordCount(), 2);
        QCOMPARE(form.statusCountText(), QStringLiteral("총 데이타: 2"));
        QCOMPARE(namesShown(form), shown);
        QCOMPARE(testing::filesIn(QStringLiteral(".")), (QStringList{kDbz, QStringLiteral("friends.vcf")}));
    }

    // ---- the import's message

    void importMessages_data()
    {
        const QString kFile = QStringLiteral("/home/someone/a.vcf");
        QTest::addColumn<ImportReport>("report");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");

        ImportReport none;
        none.end = ImportEnd::NothingToAdd;
        QTest::newRow("no person in the file")
            << none << kFile
            << QStringLiteral("\"a.vcf\" 파일에서 사람을 찾지 못했습니다.\n주소록은 바뀌지 않았습니다.")
            << int(Icon::Warning);

        ImportReport allSkipped;
        allSkipped.end = ImportEnd::NothingToAdd;
        allSkipped.found = 4;
        allSkipped.noName = 1;
        allSkipped.unencodable = 1;
        allSkipped.tooLong = 1;
        allSkipped.duplicates = 1;
        allSkipped.people << skippedPerson(1, QString(), PersonOutcome::NoName);
        PersonReport bad = skippedPerson(6, QStringLiteral("별님"), PersonOutcome::Unencodable);
        bad.issues << issue(FieldIssue::Unencodable, Field::NickName, QStringLiteral("😀"));
        allSkipped.people << bad;
        PersonReport longer = skippedPerson(12, QStringLiteral("김철수"), PersonOutcome::TooLong);
        longer.issues << issue(FieldIssue::TooLong, Field::Address, QString(), 130, 119);
        allSkipped.people << longer;
        PersonReport twice = skippedPerson(20, QStringLiteral("김철수"), PersonOutcome::Duplicate);
        twice.sameNameLine = 12;
        allSkipped.people << twice;
        QTest::newRow("every person skipped")
            << allSkipped << kFile
            << QStringLiteral(
                   "\"a.vcf\" 파일의 4명 중 가져온 사람이 없습니다.\n주소록은 바뀌지 않았습니다.\n\n"
                   "가져오지 못한 이유:\n"
                   "  이미 있는 이름: 1명\n"
                   "  CP949로 저장할 수 없는 글자: 1명\n"
                   "  필드 길이 초과: 1명\n"
                   "  이름 없음: 1명\n\n"
                   "가져오지 못한 사람:\n"
                   "  1번째 줄: (이름 없음) - 이름 없음\n"
                   "  6번째 줄: 별님 - CP949로 저장할 수 없는 글자 (별 명: 😀)\n"
                   "  12번째 줄: 김철수 - 필드 길이 초과 (주 소: 130바이트, 최대 119바이트)\n"
                   "  20번째 줄: 김철수 - 이미 있는 이름 (12번째 줄과 같은 이름)")
            << int(Icon::Warning);

        ImportReport unreadable;
        unreadable.end = ImportEnd::Written;
        unreadable.found = 2;
        unreadable.imported = 1;
        unreadable.unreadable = 1;
        PersonReport in = skippedPerson(2, QStringLiteral("가"), PersonOutcome::Imported);
        in.notes << QStringLiteral("line 4: BDAY \"someday\" is not a date; the birthday is left blank");
        unreadable.people << in << skippedPerson(9, QStringLiteral("나"), PersonOutcome::Unreadable);
        QTest::newRow("an unreadable entry and a note")
            << unreadable << kFile
            << QStringLiteral("\"a.vcf\" 파일에서 1명을 가져왔습니다.\n1명은 가져오지 못했습니다.\n"
                              "1명은 저장할 수 없는 값(생일 등)을 빼고 저장했습니다.\n\n"
                              "가져오지 못한 이유:\n  읽을 수 없는 항목: 1명\n\n"
                              "가져오지 못한 사람:\n  9번째 줄: 나 - 읽을 수 없는 항목")
            << int(Icon::Warning);

        ImportReport unreadableFile;
        unreadableFile.end = ImportEnd::SourceFailed;
        unreadableFile.error = QStringLiteral("a.vcf: Permission denied");
        QTest::newRow("file not readable") << unreadableFile << kFile
                                           << QStringLiteral("\"a.vcf\" 파일을 읽지 못했습니다.\n주소록은 "
                                                             "바뀌지 않았습니다.\n\na.vcf: Permission denied")
                                           << int(Icon::Error);

        ImportReport failed;
        failed.end = ImportEnd::Failed;
        failed.found = 1;
        failed.imported = 1;
        failed.error = QStringLiteral("Temporary.tmp: No space left on device");
        QTest::newRow("write failed")
            << failed << kFile
            << QStringLiteral(
                   "\"a.vcf\" 파일의 사람들을 주소록에 저장하지 못했습니다.\n주소록은 바뀌지 않았습니다.\n\n"
                   "Temporary.tmp: No space left on device")
            << int(Icon::Error);

        ImportReport percent;
        percent.end = ImportEnd::Written;
        percent.found = 7;
        percent.imported = 7;
        QTest::newRow("a file name with %2 in it")
            << percent << QStringLiteral("/home/someone/b%2.vcf")
            << QStringLiteral("\"b%2.vcf\" 파일에서 7명을 가져왔습니다.") << int(Icon::Information);
    }

    void importMessages()
    {
        QFETCH(ImportReport, report);
        QFETCH(QString, file);
        QFETCH(QString, text);
        QFETCH(int, icon);
        const CommandMessage message = exchange::importMessage(report, file);
        QCOMPARE(message.text, text);
        QCOMPARE(int(message.icon), icon);
        QCOMPARE(message.caption, kImportCaption);
    }

    // Many skipped people: the first ten are named, the rest counted; long names are cut.
    void importMessageNamesTenSkippedPeople()
    {
        ImportReport report;
        report.end = ImportEnd::Written;
        report.found = 14;
        report.imported = 1;
        report.duplicates = 13;
        // An imported person stands first in the report. If it wrongly took one of the ten places,
        // 중복9 would drop out of the list and the checks below would fail.
        report.people << skippedPerson(1, QStringLiteral("들어온 사람"), PersonOutcome::Imported);
        // Thirty syllables; the message must keep 20 and add an ellipsis.
        const QString longName = QString(30, QChar(0xAC00));
        for (int i = 0; i < 13; ++i)
            report.people << skippedPerson(10 + i, i == 0 ? longName : QStringLiteral("중복%1").arg(i),
                                           PersonOutcome::Duplicate);
        const QString text = exchange::importMessage(report, QStringLiteral("x.vcf")).text;
        QVERIFY2(text.contains(QStringLiteral("  10번째 줄: ") + QString(20, QChar(0xAC00)) + QChar(0x2026)
                               + QStringLiteral(" - 이미 있는 이름")),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("  19번째 줄: 중복9 - ")));
        QVERIFY(!text.contains(QStringLiteral("20번째 줄")));
        QVERIFY(!text.contains(QStringLiteral("들어온 사람")));
        QVERIFY(text.endsWith(QStringLiteral("\n  그 밖에 3명")));
        // The reason counter covers all thirteen, including the three without a line of their own.
        QVERIFY(text.contains(QStringLiteral("  이미 있는 이름: 13명")));
    }

    // ---- export

    void exportWritesEveryPerson()
    {
        QVERIFY(testing::writePeople(kDbz, 4));
        MessageRecorder messages;
        FileDialogRecorder dialogs;
        vexal::testing::TestMainWindow form;
        const QString out = here(QStringLiteral("people.vcf"));
        dialogs.queueFileName(out);
        entry(form, "exportVCardAction")->trigger();

        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.requests().first().caption, kExportCaption);
        QCOMPARE(messages.shown(),
                 okBox(QStringLiteral("4명을 vCard 파일로 내보냈습니다.\n\n") + QDir::toNativeSeparators(out),
                       kExportCaption, Icon::Information));
        const vexal::exchange::SourceBook read = exchange::peopleFromVCards(testing::readFile(out));
        QStringList names;
        for (const vexal::exchange::SourcePerson &p : read.people)
            names << p.input.Name;
        QCOMPARE(names, testing::namesIn(testing::readFile(kDbz)));
        QCOMPARE(form.enterSound()->playCount(), 0);
        QCOMPARE(form.clickSound()->playCount(), 0);

        // Read into an empty book, the file gives the same records, byte for byte.
        QVERIFY(QDir().mkdir(QStringLiteral("again")));
        vexal::store::PersonStore again(QStringLiteral("again/") + kDbz);
        const ImportReport back =
            exchange::importVCardFile(again, out, exchange::ImportOptions(), testing::fixedTime());
        QCOMPARE(back.end, ImportEnd::Written);
        QCOMPARE(back.imported, qint64(4));
        QCOMPARE(testing::readFile(again.fileName()), testing::readFile(kDbz));
    }

    void exportFailureIsReported()
    {
        QVERIFY(testing::writePeople(kDbz, 2));
        MessageRecorder messages;
        FileDialogRecorder dialogs;
        vexal::testing::TestMainWindow form;
        const QString out = here(QStringLiteral("no/such/folder/people.vcf"));
        dialogs.queueFileName(out);
        entry(form, "exportVCardAction")->trigger();

        QCOMPARE(messages.count(), 1);
        const ShownMessage shown = messages.last();
        QCOMPARE(shown.title, kExportCaption);
        QCOMPARE(shown.icon, Icon::Error);
        const QString head = QStringLiteral("vCard 파일을 만들지 못했습니다. 아무것도 쓰지 않았습니다.\n\n")
            + QDir::toNativeSeparators(out) + QStringLiteral("\n\n");
        QVERIFY2(shown.text.startsWith(head), qPrintable(shown.text));
        QVERIFY(shown.text.size() > head.size());
        QVERIFY(!QFileInfo::exists(QStringLiteral("no")));
    }

    void exportOfAnEmptyBookAsksNothing()
    {
        QVERIFY(testing::writeFile(kDbz, QByteArray()));
        MessageRecorder messages;
        FileDialogRecorder dialogs;
        vexal::testing::TestMainWindow form;
        entry(form, "exportVCardAction")->trigger();
        QCOMPARE(dialogs.count(), 0);
        QCOMPARE(
            messages.shown(),
            okBox(QStringLiteral("주소록에 내보낼 사람이 없습니다."), kExportCaption, Icon::Information));
    }

private:
    QTemporaryDir m_dir;
};

// The test class is defined in this source file, so its meta-object code has to be included after
// it, on the next line.
QTEST_MAIN(TestExchangeMenu)
#include "tst_exchangemenu.moc"
