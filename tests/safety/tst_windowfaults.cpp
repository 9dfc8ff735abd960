// The windows when the disk fails under them: a full disk while the new file is written, an
// fsync that reports an I/O error. Each window must leave the old file whole, say so in its own
// message (and only once), and keep the main window's count true to the file.
//
// A write or fsync that fails while the new file is put in place is a failed write, not a DBZ
// file held by another program: the add dialog says "에러가 발생 하였습니다." and stays open
// with what the user typed, the edit dialog says "데이타 선택후 수정하시기 바랍니다.", the delete
// says "파일 삭제명령에 문제가 있습니다.", as they do when the same write fails earlier, while
// the old records are copied.

#include "TestBook.h"
#include "WindowTest.h"
#include "backup/Backup.h"
#include "backup/BackupCommand.h"
#include "backup/RestoreDialog.h"
#include "editing/AddPersonDialog.h"
#include "editing/DeletePerson.h"
#include "editing/EditPersonDialog.h"
#include "editing/SortRecords.h"
#include "editing/UpdatePerson.h"
#include "io/Clock.h"
#include "io/FileSystem.h"
#include "main/MainWindow.h"
#include "store/Messages.h"
#include "ui/FlatControls.h"
#include "ui/ListView.h"
#include "ui/MessageBox.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>

using vexal::main::MainWindow;
using vexal::testing::control;
using vexal::ui::Answer;
using vexal::ui::Buttons;
using vexal::ui::Icon;
using vexal::ui::MessageRecorder;
using vexal::ui::ShownMessage;
namespace editing = vexal::editing;
namespace io = vexal::io;
namespace store = vexal::store;
namespace testing = vexal::testing;

namespace {

// The names are relative, so they resolve against the working folder that init() enters before a
// test runs.
const QString kDbz = QStringLiteral("Vexal.DBZ");
const QString kSettings = QStringLiteral("VexalSet.ini");
// Caption of the messages that have none of their own: plain() fills it in, and the settings test
// expects it too.
const QString kTitle = QStringLiteral("뮤렌 2000");
// More than the writers' buffer of 1 MiB: the first write happens while the records are copied.
constexpr int kLargeBook = 1500;
// Far below the 1 MiB buffer, so nothing is written while the records are copied and the first
// write is also the last one.
constexpr int kSmallBook = 3;

// Which call fails: the n-th write or the n-th fsync, with this errno.
struct Fault {
    // Chooses which kind of call `at` counts: fsyncs when true, writes when false.
    bool fsync = false;
    // Counted from 1, so 1 is the first such call after the faulty file system takes over.
    int at = 1;
    // Besides being what the call reports, this is the reason the backup and restore tests look
    // for in the message, through io::errorText().
    int error = ENOSPC;
};

// Sets one of the two counters and leaves the other alone, so a row with a failing fsync still
// gets its writes through.
void arm(testing::FaultyFileSystem &fs, const Fault &f)
{
    fs.failErrno = f.error;
    if (f.fsync)
        fs.failFsyncAt = f.at;
    else
        fs.failWriteAt = f.at;
}

// Finds the list by its object name. findChild() gives null when no such child exists, and the
// callers use the result without a check, so the name must match the one the window sets.
vexal::ui::ListView *listOf(MainWindow &form)
{
    return form.findChild<vexal::ui::ListView *>(QStringLiteral("personList"));
}

// Files of the working folder and of BackUp/ (a temporary file left behind shows here).
QStringList allFiles()
{
    QStringList files = testing::filesIn(QStringLiteral("."));
    for (const QString &f : testing::filesIn(QStringLiteral("BackUp")))
        files << QStringLiteral("BackUp/") + f;
    // The folder's own name would be noise beside its contents, which are already in the list with
    // their path.
    files.removeAll(QStringLiteral("BackUp"));
    // Sorting makes the comparison independent of the order in which the folders were read. The
    // order is by character code, so "BackUp/20000825.DBX" comes before "Backup.DBT" ('U' is less
    // than 'u').
    files.sort();
    return files;
}

// Puts an expected list into the order allFiles() returns, so a test can name its files in
// whatever order reads best. The copy taken by value lets it accept a braced list.
QStringList sorted(QStringList files)
{
    files.sort();
    return files;
}

ShownMessage plain(const QString &text)
{
    return ShownMessage{kTitle, text, Icon::None, Buttons::Ok};
}

void setDirect(bool direct)
{
    QVERIFY(testing::writeFile(kSettings,
                               direct ? "[SETUP]\r\nProcessWindow=1\r\n" : "[SETUP]\r\nProcessWindow=0\r\n"));
}

} // namespace

// Lets a Fault travel through a QVariant, which addColumn<Fault>() and QFETCH need. The macro
// specializes a Qt template and so has to stand outside the namespace that holds the type.
Q_DECLARE_METATYPE(Fault)

class TestWindowFaults : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        testing::prepareWindowTests();
        QVERIFY(m_dir.isValid());
    }

    // Qt Test calls this before every data row, not just once per test function. The file lists
    // compared below name just what the row itself wrote, so files left from an earlier row would
    // break them.
    void init()
    {
        QVERIFY(testing::enterTestFolder(m_dir));
        // The date decides the name of today's backup: 25 August 2000 gives 20000825.DBX, which
        // the backup tests expect.
        io::Clock::setFixed(QDateTime(QDate(2000, 8, 25), QTime(9, 30)));
    }

    // Runs after a failed row too, so the fixed moment does not outlive the row that set it.
    void cleanup() { io::Clock::setFixed(QDateTime()); }

    // ---- 뮤렌 추가

    void addThatCannotBeWrittenKeepsTheBookAndTheDialog_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<Fault>("fault");
        QTest::newRow("disk full while copying") << kLargeBook << Fault{false, 1, ENOSPC};
        QTest::newRow("disk full at the last write") << kSmallBook << Fault{false, 1, ENOSPC};
        QTest::newRow("I/O error at the last write of a large book") << kLargeBook << Fault{false, 2, EIO};
        QTest::newRow("fsync fails") << kSmallBook << Fault{true, 1, EIO};
    }
    void addThatCannotBeWrittenKeepsTheBookAndTheDialog()
    {
        QFETCH(int, records);
        QFETCH(Fault, fault);
        QVERIFY(testing::writeFile(kDbz, testing::numberedBook(records)));
        const QByteArray old = testing::readFile(kDbz);
        MessageRecorder messages;
        vexal::testing::TestMainWindow main;
        editing::AddPersonDialog dialog(main.book(), main.theme(), &main);
        QObject::connect(&dialog, &vexal::editing::PersonDialog::bookChanged, &main,
                         &vexal::main::MainWindow::refresh);
        dialog.show();
        QTest::keyClicks(control<QLineEdit>(&dialog, "nameEdit"), QStringLiteral("New"));
        {
            testing::FaultyFileSystem fs;
            arm(fs, fault);
            io::ScopedFileSystem scoped(&fs);
            QTest::mouseClick(control<QWidget>(&dialog, "saveButton"), Qt::LeftButton);
        }
        QCOMPARE(testing::readFile(kDbz), old);
        QCOMPARE(main.book().store().recordCount(), records);
        QCOMPARE(allFiles(), (QStringList{kDbz}));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last(),
                 (ShownMessage{store::kErrorCaption, editing::kAddFailedText, Icon::Warning, Buttons::Ok}));
        QVERIFY(dialog.isVisible());
    }

    // ---- 뮤렌 수정

    void editThatCannotBeWrittenKeepsTheBook_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<Fault>("fault");
        QTest::newRow("disk full while copying") << kLargeBook << Fault{false, 1, ENOSPC};
        QTest::newRow("disk full at the last write") << kSmallBook << Fault{false, 1, ENOSPC};
        QTest::newRow("fsync fails") << kSmallBook << Fault{true, 1, EIO};
    }
    void editThatCannotBeWrittenKeepsTheBook()
    {
        QFETCH(int, records);
        QFETCH(Fault, fault);
        QVERIFY(testing::writeFile(kDbz, testing::numberedBook(records)));
        const QByteArray old = testing::readFile(kDbz);
        MessageRecorder messages;
        vexal::testing::TestMainWindow main;
        editing::EditPersonDialog dialog(main.book(), main.theme(), 1, &main);
        QObject::connect(&dialog, &vexal::editing::PersonDialog::bookChanged, &main,
                         &vexal::main::MainWindow::refresh);
        dialog.show();
        auto *name = control<QLineEdit>(&dialog, "nameEdit");
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Changed"));
        {
            testing::FaultyFileSystem fs;
            arm(fs, fault);
            io::ScopedFileSystem scoped(&fs);
            QTest::mouseClick(control<QWidget>(&dialog, "saveButton"), Qt::LeftButton);
        }
        QCOMPARE(testing::readFile(kDbz), old);
        QCOMPARE(main.book().store().recordCount(), records);
        QCOMPARE(allFiles(), (QStringList{kDbz}));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(
            messages.last(),
            (ShownMessage{store::kErrorCaption, editing::kUpdateFailedText, Icon::Warning, Buttons::Ok}));
    }

    // ---- 뮤렌 삭제, 소트 저장

    void deleteThatCannotBeWrittenKeepsTheBook_data()
    {
        QTest::addColumn<bool>("direct");
        QTest::addColumn<Fault>("fault");
        QTest::newRow("disk full, progress window") << false << Fault{false, 1, ENOSPC};
        QTest::newRow("disk full, direct") << true << Fault{false, 1, ENOSPC};
        QTest::newRow("fsync fails, progress window") << false << Fault{true, 1, EIO};
        QTest::newRow("fsync fails, direct") << true << Fault{true, 1, EIO};
    }
    void deleteThatCannotBeWrittenKeepsTheBook()
    {
        QFETCH(bool, direct);
        QFETCH(Fault, fault);
        QVERIFY(testing::writeFile(kDbz, testing::numberedBook(kSmallBook)));
        setDirect(direct);
        const QByteArray old = testing::readFile(kDbz);
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        listOf(form)->setSelectedRow(1);
        {
            testing::FaultyFileSystem fs;
            arm(fs, fault);
            io::ScopedFileSystem scoped(&fs);
            messages.queueAnswer(Answer::Yes);
            form.deletePerson();
        }
        QCOMPARE(testing::readFile(kDbz), old);
        QCOMPARE(form.book().store().recordCount(), kSmallBook);
        QCOMPARE(listOf(form)->rowCount(), kSmallBook);
        QCOMPARE(allFiles(), sorted({kDbz, kSettings}));
        QCOMPARE(messages.count(), 2); // the question, then the failure
        QCOMPARE(messages.last(),
                 (ShownMessage{editing::kDeleteProblemCaption, editing::kDeleteProblemText, Icon::Information,
                               Buttons::Ok}));
    }

    void sortThatCannotBeWrittenKeepsTheBook_data()
    {
        QTest::addColumn<bool>("direct");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("refused");
        QTest::newRow("disk full, progress window") << false << Fault{false, 1, ENOSPC} << false;
        QTest::newRow("fsync fails, direct") << true << Fault{true, 1, EIO} << false;
        QTest::newRow("replace refused, direct") << true << Fault{} << true;
    }
    void sortThatCannotBeWrittenKeepsTheBook()
    {
        QFETCH(bool, direct);
        QFETCH(Fault, fault);
        QFETCH(bool, refused);
        QVERIFY(testing::writeFile(
            kDbz, testing::bookOf({QStringLiteral("다"), QStringLiteral("가"), QStringLiteral("나")})));
        setDirect(direct);
        const QByteArray old = testing::readFile(kDbz);
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        {
            testing::FaultyFileSystem fs;
            testing::RenameRefused refusing;
            if (!refused)
                arm(fs, fault);
            io::ScopedFileSystem scoped(refused ? static_cast<io::FileSystem *>(&refusing) : &fs);
            form.sortByName();
        }
        QCOMPARE(testing::readFile(kDbz), old);
        QCOMPARE(listOf(form)->text(0, 0), QStringLiteral("다"));
        QCOMPARE(allFiles(), sorted({kDbz, kSettings}));
        // A refused replace means another program holds the file; a file the sort cannot
        // write is its own failure, told with the reason.
        QCOMPARE(messages.count(), 1);
        if (refused) {
            QCOMPARE(messages.last(), plain(editing::kInUseText));
        } else {
            QVERIFY2(messages.last().text.startsWith(editing::kSortFailedText + QStringLiteral("\n\n")),
                     qPrintable(messages.last().text));
            QCOMPARE(messages.last().title, editing::kSortFailedCaption);
            QCOMPARE(messages.last().icon, Icon::Error);
        }
    }

    // ---- DB 백업, DB 복원

    void backupThatCannotBeSyncedIsReported_data()
    {
        QTest::addColumn<int>("fsync");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("files");
        // The first fsync is the copy's; the second the folder's after its rename; the third
        // the list's.
        QTest::newRow("the copy") << 1 << QStringList{vexal::backup::kBackupFailedText}
                                  << QStringList{QStringLiteral("Backup.DBT"), kDbz};
        QTest::newRow("the list") << 3
                                  << QStringList{vexal::backup::kBackupDoneText,
                                                 vexal::backup::kListNotUpdatedText}
                                  << QStringList{QStringLiteral("Backup.DBT"),
                                                 QStringLiteral("BackUp/20000825.DBX"), kDbz};
    }
    void backupThatCannotBeSyncedIsReported()
    {
        QFETCH(int, fsync);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, files);
        QVERIFY(testing::writePeople(kDbz, 4));
        QVERIFY(QDir().mkdir(QStringLiteral("BackUp")));
        QVERIFY(testing::writeFile(QStringLiteral("Backup.DBT"), "2000824.DBX\r\n"));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        {
            testing::FaultyFileSystem fs;
            arm(fs, Fault{true, fsync, EIO});
            io::ScopedFileSystem scoped(&fs);
            vexal::backup::backUpBook(form.book().store(), &form);
        }
        QCOMPARE(messages.count(), texts.size());
        for (int i = 0; i < texts.size(); ++i)
            QVERIFY2(messages.shown().at(i).text.startsWith(texts.at(i)),
                     qPrintable(messages.shown().at(i).text));
        if (texts.size() == 1) {
            QCOMPARE(messages.last().title, vexal::backup::kBackupFailedCaption);
            QCOMPARE(messages.last().icon, Icon::Error);
        }
        QVERIFY2(messages.last().text.contains(io::errorText(EIO)), qPrintable(messages.last().text));
        QCOMPARE(allFiles(), sorted(files));
        QCOMPARE(testing::readFile(QStringLiteral("Backup.DBT")), QByteArray("2000824.DBX\r\n"));
        if (files.contains(QStringLiteral("BackUp/20000825.DBX")))
            QCOMPARE(testing::readFile(QStringLiteral("BackUp/20000825.DBX")), testing::readFile(kDbz));
    }

    void overwriteThatCannotBeWrittenKeepsTheOldBackup()
    {
        QVERIFY(testing::writePeople(kDbz, 4));
        QVERIFY(QDir().mkdir(QStringLiteral("BackUp")));
        const QByteArray earlier = testing::peopleBook(2);
        QVERIFY(testing::writeFile(QStringLiteral("BackUp/20000825.DBX"), earlier));
        QVERIFY(testing::writeFile(QStringLiteral("Backup.DBT"), "20000825.DBX\r\n"));
        MessageRecorder messages;
        messages.queueAnswer(Answer::Yes);
        vexal::testing::TestMainWindow form;
        {
            testing::FaultyFileSystem fs;
            arm(fs, Fault{false, 1, ENOSPC});
            io::ScopedFileSystem scoped(&fs);
            vexal::backup::backUpBook(form.book().store(), &form);
        }
        QCOMPARE(messages.count(), 2);
        QVERIFY2(messages.last().text.startsWith(vexal::backup::kOverwriteFailedText),
                 qPrintable(messages.last().text));
        QVERIFY2(messages.last().text.contains(io::errorText(ENOSPC)), qPrintable(messages.last().text));
        QCOMPARE(messages.last().title, vexal::backup::kBackupFailedCaption);
        QCOMPARE(messages.last().icon, Icon::Error);
        QCOMPARE(testing::readFile(QStringLiteral("BackUp/20000825.DBX")), earlier);
        QCOMPARE(allFiles(),
                 sorted({QStringLiteral("Backup.DBT"), QStringLiteral("BackUp/20000825.DBX"), kDbz}));
    }

    void restoreThatCannotBeWrittenKeepsTheBook_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::newRow("disk full") << Fault{false, 1, ENOSPC};
        QTest::newRow("fsync fails") << Fault{true, 1, EIO};
    }
    void restoreThatCannotBeWrittenKeepsTheBook()
    {
        QFETCH(Fault, fault);
        QVERIFY(testing::writePeople(kDbz, 3));
        QVERIFY(QDir().mkdir(QStringLiteral("BackUp")));
        QVERIFY(testing::writePeople(QStringLiteral("BackUp/2000825.DBX"), 20));
        QVERIFY(testing::writeFile(QStringLiteral("Backup.DBT"), "2000825.DBX\r\n"));
        const QByteArray old = testing::readFile(kDbz);
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        vexal::backup::RestoreDialog dialog(form.book().store(), form.theme(), &form);
        QObject::connect(&dialog, &vexal::backup::RestoreDialog::bookReplaced, &form,
                         &vexal::main::MainWindow::loadList);
        dialog.show();
        control<vexal::ui::FlatListBox>(&dialog, "backupList")->setCurrentRow(0);
        {
            testing::FaultyFileSystem fs;
            arm(fs, fault);
            io::ScopedFileSystem scoped(&fs);
            control<QPushButton>(&dialog, "restoreButton")->click();
        }
        QCOMPARE(messages.count(), 2); // the question, then the failure
        QVERIFY2(messages.last().text.startsWith(vexal::backup::kRestoreFailedText),
                 qPrintable(messages.last().text));
        QVERIFY2(messages.last().text.contains(io::errorText(fault.error)), qPrintable(messages.last().text));
        QCOMPARE(messages.last().title, vexal::backup::kRestoreCaption);
        QCOMPARE(testing::readFile(kDbz), old);
        QCOMPARE(form.book().store().recordCount(), 3);
        QVERIFY(dialog.isVisible());
        QCOMPARE(allFiles(),
                 sorted({QStringLiteral("Backup.DBT"), QStringLiteral("BackUp/2000825.DBX"), kDbz}));
    }

    // ---- the settings file: the view style when chosen, the position at exit

    void settingsThatCannotBeWrittenAreReported_data()
    {
        QTest::addColumn<bool>("exit");
        QTest::addColumn<Fault>("fault");
        QTest::newRow("view style, disk full") << false << Fault{false, 1, ENOSPC};
        QTest::newRow("view style, fsync fails") << false << Fault{true, 1, EIO};
        QTest::newRow("position at exit, disk full") << true << Fault{false, 1, ENOSPC};
        QTest::newRow("position at exit, fsync of the second key fails") << true << Fault{true, 3, EIO};
    }
    void settingsThatCannotBeWrittenAreReported()
    {
        QFETCH(bool, exit);
        QFETCH(Fault, fault);
        const QByteArray old = "[SETUP]\r\nListView=0\r\n[FORM]\r\nLEFT=200\r\nTOP=150\r\n";
        QVERIFY(testing::writeFile(kSettings, old));
        QVERIFY(testing::writePeople(kDbz, 2));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        messages.clear();
        QByteArray expected = testing::readFile(kSettings);
        if (fault.fsync && fault.at == 3)
            expected.replace("LEFT=200", QByteArray("LEFT=") + QByteArray::number(form.x()));
        {
            testing::FaultyFileSystem fs;
            arm(fs, fault);
            io::ScopedFileSystem scoped(&fs);
            if (exit)
                form.exitProgram();
            else
                form.useSmallIconView();
        }
        QCOMPARE(
            messages.shown(),
            (QList<ShownMessage>{ShownMessage{kTitle, QStringLiteral("Unable to write to ./VexalSet.ini"),
                                              Icon::Error, Buttons::Ok}}));
        // Keys written before the failing one stay written; the failing one is not.
        QCOMPARE(testing::readFile(kSettings), expected);
        QCOMPARE(allFiles(), sorted({kDbz, kSettings}));
    }

private:
    // One folder serves the whole run and is deleted with its contents when the test object goes.
    QTemporaryDir m_dir;
};

// Supplies main(). The Q_OBJECT class is defined in a .cpp file, so the moc output has to be
// included after it, or the class would lack its meta-object code when linked.
QTEST_MAIN(TestWindowFaults)
#include "tst_windowfaults.moc"
