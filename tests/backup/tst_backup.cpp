// The backup command and the restore dialog driven headless against a real main window in a
// temporary working folder: the messages they show, what they write, and that a restore which
// cannot be done leaves the DBZ file and the main window as they were.

#include "TestBook.h"
#include "WindowTest.h"
#include "backup/Backup.h"
#include "backup/BackupCommand.h"
#include "backup/RestoreDialog.h"
#include "io/Clock.h"
#include "io/FileSystem.h"
#include "main/MainWindow.h"
#include "text/Cp949.h"
#include "ui/FlatControls.h"
#include "ui/FlatSound.h"
#include "ui/ListView.h"
#include "ui/MessageBox.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

using vexal::backup::RestoreDialog;
using vexal::main::MainWindow;
using vexal::testing::control;
using vexal::ui::Answer;
using vexal::ui::Buttons;
using vexal::ui::Icon;
using vexal::ui::MessageRecorder;
using vexal::ui::ShownMessage;
namespace io = vexal::io;
namespace testing = vexal::testing;

namespace {

// Relative names, like the others in these tests: they resolve only because init() moves into the
// temporary folder first.
const QString kDbz = QStringLiteral("Vexal.DBZ");
// Has to match the day that init() fixes; changing one without the other breaks the comparisons.
const QString kToday = QStringLiteral("BackUp/20000825.DBX");
// A backup the list names, written the way earlier versions named them: it restores as any.
const QString kListedBackup = QStringLiteral("BackUp/2000825.DBX");

const ShownMessage kDone{QStringLiteral("백업 완료"), QStringLiteral("오늘날짜로 백업을 완료하였습니다."),
                         Icon::None, Buttons::Ok};
const ShownMessage kExists{QStringLiteral("백업 완료"),
                           QStringLiteral("이미 백업파일이 있습니다. 덮어씌우겠습니까?"), Icon::None,
                           Buttons::YesNo};
const ShownMessage kNoRoom{
    QStringLiteral("하드 용량 부족"),
    QStringLiteral("하드 용량이 부족합니다. 하드 디스크를 정리하신후 다시 시도해보시기 바랍니다."),
    Icon::Error, Buttons::Ok};
const ShownMessage kAsk{QStringLiteral("백업 복원"), QStringLiteral("백업 복원명령을 실행 하시겠습니까?"),
                        Icon::Information, Buttons::OkCancel};
const ShownMessage kNoChoice{QStringLiteral("백업 복원"),
                             QStringLiteral("백업파일 선택후 복원명령을 실행하여 주시기 바랍니다."),
                             Icon::Warning, Buttons::Ok};

// Gives null when the window has no child of that name, which namesShown allows for.
vexal::ui::ListView *listOf(MainWindow &form)
{
    return form.findChild<vexal::ui::ListView *>(QStringLiteral("personList"));
}

// Reads the first column of the rows on show, that is of the current page and not of the whole
// book. A missing list gives no names instead of a crash.
QStringList namesShown(MainWindow &form)
{
    QStringList names;
    vexal::ui::ListView *list = listOf(form);
    for (int row = 0; list && row < list->rowCount(); ++row)
        names << list->text(row, 0);
    return names;
}

// The restore dialog on show, with its controls.
struct Restore {
    explicit Restore(MainWindow &form)
        : dialog(std::make_unique<RestoreDialog>(form.book().store(), form.theme(), &form))
    {
        QObject::connect(dialog.get(), &RestoreDialog::bookReplaced, &form, &MainWindow::loadList);
        dialog->show();
        list = control<vexal::ui::FlatListBox>(dialog.get(), "backupList");
        restore = control<QPushButton>(dialog.get(), "restoreButton");
        cancel = control<QPushButton>(dialog.get(), "cancelButton");
    }
    QStringList entries() const
    {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        return items;
    }
    void choose(const QString &entry) { list->setCurrentRow(entries().indexOf(entry)); }

    std::unique_ptr<RestoreDialog> dialog;
    vexal::ui::FlatListBox *list = nullptr;
    QPushButton *restore = nullptr;
    QPushButton *cancel = nullptr;
};

} // namespace

class TestBackup : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test. A failure here keeps the tests from running at all, which
    // is right when there is no folder to work in.
    void initTestCase()
    {
        testing::prepareWindowTests();
        QVERIFY(m_dir.isValid());
    }

    void init()
    {
        // Has to come first, because the tests use relative names. Several of them also count on
        // finding no BackUp folder or list from the test before.
        QVERIFY(testing::enterTestFolder(m_dir));
        io::Clock::setFixed(QDateTime(QDate(2000, 8, 25), QTime(9, 30)));
    }

    // Runs after a failed test as well, so the fixed date does not outlive it.
    void cleanup() { io::Clock::setFixed(QDateTime()); }

    // ---- DB 백업

    void backupOnAFixedDay()
    {
        QVERIFY(testing::writePeople(kDbz, 4));
        // Takes the place of real message boxes, which would wait for a click that never comes in
        // a headless run. It is made before the window, so it also records anything shown while
        // the window opens.
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        vexal::backup::backUpBook(form.book().store(), &form);
        QCOMPARE(messages.shown(), QList<ShownMessage>{kDone});
        QCOMPARE(testing::readFile(kToday), testing::readFile(kDbz));
        QCOMPARE(testing::readFile(QStringLiteral("Backup.DBT")), QByteArray("20000825.DBX\r\n"));
        // The command itself plays neither of the window's sounds; the message is all the user
        // gets.
        QCOMPARE(form.clickSound()->playCount(), 0);
        QCOMPARE(form.enterSound()->playCount(), 0);
    }

    // One row for each answer to the question whether to overwrite.
    void backupAgainAsksBeforeOverwriting_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }

    void backupAgainAsksBeforeOverwriting()
    {
        QFETCH(bool, yes);
        QVERIFY(testing::writePeople(kDbz, 2));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        vexal::backup::backUpBook(form.book().store(), &form);
        // Kept before the book grows from two to six people. With "no" the backup must still equal
        // these bytes, with "yes" it must equal the new book.
        const QByteArray first = testing::readFile(kToday);
        QVERIFY(testing::writePeople(kDbz, 6));
        // Drops the message of the first backup, so the comparison below sees only what the second
        // one shows.
        messages.clear();

        // The answer has to be queued before the command runs, because the question is asked and
        // answered inside that call.
        messages.queueAnswer(yes ? Answer::Yes : Answer::No);
        vexal::backup::backUpBook(form.book().store(), &form);
        // Yes overwrites without another word.
        QCOMPARE(messages.shown(), QList<ShownMessage>{kExists});
        QCOMPARE(testing::readFile(kToday), yes ? testing::readFile(kDbz) : first);
        // With either answer the list holds the day once; replacing a backup adds no second line.
        QCOMPARE(testing::readFile(QStringLiteral("Backup.DBT")), QByteArray("20000825.DBX\r\n"));
    }

    void backupWithoutBackUpFolderMakesIt()
    {
        QVERIFY(testing::writePeople(kDbz, 1));
        // Makes sure the folder is really absent; otherwise the check that the command creates it
        // would prove nothing.
        QVERIFY(!QFileInfo::exists(QStringLiteral("BackUp")));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        vexal::backup::backUpBook(form.book().store(), &form);
        // A missing folder is no reason to ask about overwriting.
        QCOMPARE(messages.shown(), QList<ShownMessage>{kDone});
        QVERIFY(QFileInfo(QStringLiteral("BackUp")).isDir());
        QCOMPARE(testing::readFile(kToday), testing::readFile(kDbz));
    }

    void backupWithTooLittleRoom()
    {
        QVERIFY(testing::writePeople(kDbz, 3));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        testing::FaultyFileSystem faulty;
        // Comes to 4752, and the 3 in it is the number of people written above, so the two have to
        // change together. The amount sits right at the limit, which is still too little.
        faulty.free = 2 * 3 * 792;
        // Installed after the window is built, so the window loads its book through the normal
        // file system and only the backup sees the small amount of free space.
        io::ScopedFileSystem scoped(&faulty);
        vexal::backup::backUpBook(form.book().store(), &form);
        QCOMPARE(messages.shown(), QList<ShownMessage>{kNoRoom});
        // The refusal comes before anything is written, so neither the folder nor the list may
        // appear.
        QVERIFY(!QFileInfo::exists(QStringLiteral("BackUp")));
        QVERIFY(!QFileInfo::exists(QStringLiteral("Backup.DBT")));
    }

    void backupWithReadOnlyListKeepsTheCopyAndSaysSo()
    {
        QVERIFY(testing::writePeople(kDbz, 3));
        QVERIFY(testing::writeFile(QStringLiteral("Backup.DBT"), "199911.DBX\r\n"));
        // The list can be read but not written, so the copy succeeds and only the new line fails.
        QCOMPARE(::chmod("Backup.DBT", 0444), 0);
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        vexal::backup::backUpBook(form.book().store(), &form);
        ::chmod("Backup.DBT", 0644);
        // Two messages in this order: first that the backup is done, because the copy is in place,
        // then a warning about the list.
        QCOMPARE(messages.count(), 2);
        QCOMPARE(messages.shown().at(0), kDone);
        // Only the name of the list and the icon are checked, which leaves the rest of the wording
        // free to change.
        const ShownMessage warning = messages.shown().at(1);
        QVERIFY2(warning.text.contains(QStringLiteral("Backup.DBT")), qPrintable(warning.text));
        QCOMPARE(warning.icon, Icon::Warning);
        QCOMPARE(testing::readFile(kToday), testing::readFile(kDbz));
        QCOMPARE(testing::readFile(QStringLiteral("Backup.DBT")), QByteArray("199911.DBX\r\n"));
    }

    void backupThatCannotBeWrittenIsReported()
    {
        QVERIFY(testing::writePeople(kDbz, 3));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        testing::FaultyFileSystem faulty;
        faulty.failWriteAt = 1;
        faulty.failErrno = EIO;
        io::ScopedFileSystem scoped(&faulty);
        vexal::backup::backUpBook(form.book().store(), &form);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().title, QStringLiteral("백업 실패"));
        QCOMPARE(messages.last().icon, Icon::Error);
        QVERIFY2(messages.last().text.contains(QStringLiteral("20000825.DBX")),
                 qPrintable(messages.last().text));
        QVERIFY(testing::filesIn(QStringLiteral("BackUp")).isEmpty());
        QVERIFY(!QFileInfo::exists(QStringLiteral("Backup.DBT")));
    }

    // ---- DB 복원

    void restoreDialogOpensWithItsListTextsAndTheme()
    {
        QVERIFY(testing::writePeople(kDbz, 1));
        QVERIFY(testing::writeFile(QStringLiteral("Backup.DBT"), "2000825.DBX\r\n20001231.DBX\r\n"));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        form.theme().border = 0x000000FFu;
        Restore r(form);
        QCOMPARE(r.dialog->windowTitle(), QStringLiteral("백업 데이타 복원하기"));
        QVERIFY(r.dialog->isModal());
        QCOMPARE(r.entries(), (QStringList{QStringLiteral("2000825.DBX"), QStringLiteral("20001231.DBX")}));
        QCOMPARE(control<QLabel>(r.dialog.get(), "caption")->text(), QStringLiteral("날짜별 백업한 파일명"));
        QCOMPARE(control<QLabel>(r.dialog.get(), "caption")->palette().color(QPalette::WindowText),
                 QColor(Qt::white));
        QCOMPARE(r.restore->text(), QStringLiteral("복원 하기"));
        QVERIFY(r.restore->isDefault());
        QCOMPARE(r.cancel->text(), QStringLiteral("취소"));
        auto *shape = control<vexal::ui::ColorStrip>(r.dialog.get(), "captionStrip");
        QCOMPARE(r.list->colorBorderValue(), 0x000000FFu);
        QCOMPARE(shape->penColorValue(), 0x000000FFu);
        QCOMPARE(shape->brushColorValue(), 0x000000FFu);
        QCOMPARE(r.list->accessibleName(), QStringLiteral("날짜별 백업한 파일명"));
        for (const char *name : {"captionStrip", "caption", "backupList", "restoreButton", "cancelButton"}) {
            QWidget *w = control<QWidget>(r.dialog.get(), name);
            QVERIFY(w && w->isVisible());
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
            QVERIFY(a);
            QVERIFY2(!a->text(QAccessible::Name).trimmed().isEmpty(), name);
        }

        // The theme is taken again each time the dialog becomes active.
        form.theme().border = 0x00FF0000u;
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(r.dialog.get(), &activate);
        QCOMPARE(r.list->colorBorderValue(), 0x00FF0000u);
        QCOMPARE(shape->brushColorValue(), 0x00FF0000u);
        QVERIFY(messages.shown().isEmpty());
    }

    void restoreDialogWithoutListIsEmptyAndSilent()
    {
        QVERIFY(testing::writePeople(kDbz, 1));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        Restore r(form);
        // A missing Backup.DBT is the normal state before the first backup, so the dialog opens
        // empty and shows no error.
        QCOMPARE(r.list->count(), 0);
        QVERIFY(messages.shown().isEmpty());
        r.cancel->click();
        // Cancel closes the dialog with the rejected result, and again without a message.
        QCOMPARE(r.dialog->result(), int(QDialog::Rejected));
        QVERIFY(!r.dialog->isVisible());
    }

    void restoreCancelledChangesNothing()
    {
        QVERIFY(testing::writePeople(kDbz, 3));
        QVERIFY(QDir().mkdir(QStringLiteral("BackUp")));
        QVERIFY(testing::writePeople(kListedBackup, 7));
        QVERIFY(testing::writeFile(QStringLiteral("Backup.DBT"), "2000825.DBX\r\n"));
        const QByteArray before = testing::readFile(kDbz);
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        Restore r(form);
        r.choose(QStringLiteral("2000825.DBX"));
        messages.queueAnswer(Answer::Cancel);
        QTest::keyClick(r.dialog.get(), Qt::Key_Return); // Enter presses "복원 하기"
        QCOMPARE(messages.shown(), QList<ShownMessage>{kAsk});
        QCOMPARE(testing::readFile(kDbz), before);
        QCOMPARE(form.book().store().recordCount(), 3);
        QVERIFY(r.dialog->isVisible());
    }

    void restoreWithNothingChosenAsksFirstThenWarns()
    {
        QVERIFY(testing::writePeople(kDbz, 3));
        QVERIFY(testing::writeFile(QStringLiteral("Backup.DBT"), "2000825.DBX\r\n"));
        const QByteArray before = testing::readFile(kDbz);
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        Restore r(form);
        // The question comes before the check for a selection, so it needs an OK here for the
        // warning to be reached at all.
        messages.queueAnswer(Answer::Ok);
        r.restore->click();
        QCOMPARE(messages.shown(), (QList<ShownMessage>{kAsk, kNoChoice}));
        QCOMPARE(testing::readFile(kDbz), before);
        QVERIFY(r.dialog->isVisible());
    }

    void restoreOfAMissingBackupLeavesEverything()
    {
        QVERIFY(testing::writePeople(kDbz, 3));
        QVERIFY(QDir().mkdir(QStringLiteral("BackUp")));
        QVERIFY(testing::writeFile(QStringLiteral("Backup.DBT"), "2000825.DBX\r\n"));
        const QByteArray before = testing::readFile(kDbz);
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        const QStringList shown = namesShown(form);
        const QString count = form.statusCountText();
        Restore r(form);
        r.choose(QStringLiteral("2000825.DBX"));
        r.restore->click();
        QCOMPARE(messages.count(), 2);
        QCOMPARE(messages.shown().at(0), kAsk);
        const ShownMessage missing = messages.shown().at(1);
        QCOMPARE(missing.title, QStringLiteral("백업 복원"));
        QVERIFY2(missing.text.contains(QStringLiteral("2000825.DBX")), qPrintable(missing.text));
        QCOMPARE(testing::readFile(kDbz), before);
        QCOMPARE(form.book().store().recordCount(), 3);
        QCOMPARE(namesShown(form), shown);
        QCOMPARE(form.statusCountText(), count);
        QVERIFY(r.dialog->isVisible());
        QCOMPARE(r.entries(), QStringList{QStringLiteral("2000825.DBX")});
    }

    // A backup that is no book is refused with the reason; the book and the list stay.
    void restoreOfABackupThatIsNoBookIsRefused()
    {
        QVERIFY(testing::writePeople(kDbz, 3));
        QVERIFY(QDir().mkdir(QStringLiteral("BackUp")));
        QVERIFY(testing::writeFile(QStringLiteral("Backup.DBT"), "2000825.DBX\r\n"));
        QVERIFY(testing::writeFile(QStringLiteral("BackUp/2000825.DBX"), QByteArray(1000, '\x5A')));
        const QByteArray before = testing::readFile(kDbz);
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        Restore r(form);
        r.choose(QStringLiteral("2000825.DBX"));
        r.restore->click();
        QCOMPARE(messages.count(), 2);
        const ShownMessage refused = messages.shown().at(1);
        QCOMPARE(refused.title, QStringLiteral("백업 복원"));
        QVERIFY2(refused.text.startsWith(vexal::backup::kRestoreNotABookText), qPrintable(refused.text));
        QVERIFY(refused.text.contains(QStringLiteral("2000825.DBX")));
        QCOMPARE(testing::readFile(kDbz), before);
        QCOMPARE(testing::readFile(QStringLiteral("Backup.DBT")), QByteArray("2000825.DBX\r\n"));
        QCOMPARE(form.book().store().recordCount(), 3);
        QVERIFY(r.dialog->isVisible());
    }

    // Lines as they could stand in an edited Backup.DBT: one going up a folder, one going down
    // into a subfolder, and one going up with a backslash, which has to be refused on each
    // platform.
    void restoreRefusesLinesLeavingTheBackupFolder_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("parent") << QStringLiteral("../x.DBX");
        QTest::newRow("subfolder") << QStringLiteral("a/b.DBX");
        QTest::newRow("backslash") << QStringLiteral("..\\x.DBX");
    }

    void restoreRefusesLinesLeavingTheBackupFolder()
    {
        QFETCH(QString, line);
        QVERIFY(testing::writePeople(kDbz, 3));
        // Real books where the lines point: none of them may be taken.
        QVERIFY(QDir().mkpath(QStringLiteral("BackUp/a")));
        QVERIFY(testing::writePeople(QStringLiteral("x.DBX"), 9));
        QVERIFY(testing::writePeople(QStringLiteral("BackUp/a/b.DBX"), 9));
        QVERIFY(testing::writeFile(QStringLiteral("Backup.DBT"), vexal::text::toCp949(line) + "\r\n"));
        const QByteArray before = testing::readFile(kDbz);
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        Restore r(form);
        r.choose(line);
        r.restore->click();
        QCOMPARE(messages.count(), 2);
        QCOMPARE(messages.shown().at(1).title, QStringLiteral("백업 복원"));
        QCOMPARE(messages.shown().at(1).icon, Icon::Warning);
        QCOMPARE(testing::readFile(kDbz), before);
        QCOMPARE(form.book().store().recordCount(), 3);
        QVERIFY(r.dialog->isVisible());
    }

    void restorePutsTheBackupInPlaceAndReloads()
    {
        QVERIFY(testing::writePeople(kDbz, 3));
        QVERIFY(QDir().mkdir(QStringLiteral("BackUp")));
        QVERIFY(testing::writePeople(kListedBackup, 20));
        QVERIFY(testing::writeFile(QStringLiteral("Backup.DBT"), "1999101.DBX\r\n2000825.DBX\r\n"));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        QCOMPARE(form.book().store().recordCount(), 3);
        Restore r(form);
        r.choose(QStringLiteral("2000825.DBX"));
        r.restore->click();
        QCOMPARE(messages.shown(), QList<ShownMessage>{kAsk}); // success is not announced
        QCOMPARE(testing::readFile(kDbz), testing::readFile(kListedBackup));
        QCOMPARE(form.book().store().recordCount(), 20);
        QCOMPARE(form.book().pageIndex(), 0);
        QCOMPARE(listOf(form)->rowCount(), form.book().pageSize());
        QCOMPARE(namesShown(form).value(0), QStringLiteral("사람1"));
        QVERIFY(form.statusCountText().contains(QStringLiteral("20")));
        QCOMPARE(r.dialog->result(), int(QDialog::Accepted));
        QVERIFY(!r.dialog->isVisible());
        QCOMPARE(testing::filesIn(QStringLiteral(".")), (QStringList{QStringLiteral("Backup.DBT"), kDbz}));
    }

    void restoreWhoseRenameFailsLeavesTheOldFileWhole()
    {
        QVERIFY(testing::writePeople(kDbz, 3));
        QVERIFY(QDir().mkdir(QStringLiteral("BackUp")));
        QVERIFY(testing::writePeople(kListedBackup, 20));
        QVERIFY(testing::writeFile(QStringLiteral("Backup.DBT"), "2000825.DBX\r\n"));
        const QByteArray before = testing::readFile(kDbz);
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        const QStringList shown = namesShown(form);
        Restore r(form);
        r.choose(QStringLiteral("2000825.DBX"));
        {
            testing::RenameRefused refused;
            io::ScopedFileSystem scoped(&refused);
            r.restore->click();
        }
        QCOMPARE(messages.count(), 2);
        QCOMPARE(messages.shown().at(1).title, QStringLiteral("백업 복원"));
        QCOMPARE(messages.shown().at(1).icon, Icon::Error);
        QCOMPARE(testing::readFile(kDbz), before);
        QCOMPARE(form.book().store().recordCount(), 3);
        QCOMPARE(namesShown(form), shown);
        QVERIFY(r.dialog->isVisible());
        QCOMPARE(testing::filesIn(QStringLiteral(".")), (QStringList{QStringLiteral("Backup.DBT"), kDbz}));
    }

private:
    // Lives as long as the test object and removes the folder with its contents at the end, so
    // nothing stays on the machine.
    QTemporaryDir m_dir;
};

// Supplies main() with the application object that the widgets need and runs the slots. The moc
// file is included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
