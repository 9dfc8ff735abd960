// Drives the real main window headless in a temporary working folder.

#include "main/TMainForm.h"
#include "settings/IniFile.h"
#include "store/PersonRecord.h"
#include "store/RecordBuilder.h"
#include "ui/FlatSound.h"
#include "ui/MessageBox.h"
#include "ui/Shell.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using vexal::main::TMainForm;
using vexal::ui::MessageRecorder;

namespace {

void writeFile(const QString &name, const QByteArray &bytes)
{
    // Opened without the Text flag, so the "\r\n" in the settings fixtures reaches the disk
    // unchanged. The destructor closes the file before the window reads it.
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString &name)
{
    QFile f(name);
    // A file that cannot be opened gives an empty array, just like an empty file; tests that care
    // about the difference use QFile::exists().
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file of `count` people named 사람1, 사람2, ...
void writePeople(const QString &name, int count)
{
    QByteArray bytes;
    for (int i = 1; i <= count; ++i) {
        vexal::store::PersonInput input = vexal::store::untouchedInput();
        input.Name = QStringLiteral("사람%1").arg(i);
        // The fixed date makes the records the same in every run. Each one is appended as its raw
        // memory image of kRecordSize bytes, so the file is count * kRecordSize bytes long,
        // without header or separators.
        const auto built = vexal::store::BuildPersonRecord(input, QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
        bytes.append(reinterpret_cast<const char *>(&built.record), vexal::store::kRecordSize);
    }
    writeFile(name, bytes);
}

} // namespace

// The window finds its settings and its book by relative names, so each test prepares files in the
// current folder first and then constructs the form. A test that leaves out the book gets the "DBZ
// File Initialize..." box from the constructor; those that count messages later clear the recorder
// first.
class TestMainForm : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QGuiApplication::setApplicationDisplayName(QStringLiteral("뮤렌 2000"));
        // Silences the sounds only: playCount() goes on counting, and the tests rely on it.
        vexal::ui::FlatSound::setOutputEnabled(false);
    }

    void init()
    {
        QVERIFY(m_dir.isValid());
        // Each test gets an empty working folder of its own.
        const QString folder = m_dir.path() + QStringLiteral("/") + QString::fromLatin1(QTest::currentTestFunction())
                               + QString::fromLatin1(QTest::currentDataTag());
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QDir::setCurrent(folder));
        // The override is static and outlives a test. Without this reset, the width set by the
        // last row of screenWidth() would reach the tests after it.
        TMainForm::setScreenWidthOverride(1024);
    }

    void startsWithoutSettingsFile()
    {
        // Has to exist before the form, whose constructor already shows the box checked below.
        MessageRecorder messages;
        TMainForm form;
        QVERIFY(!form.terminateRequested());
        QCOMPARE(form.Store.DbFileName, QStringLiteral("Vexal.DBZ"));
        QVERIFY(QFile::exists(QStringLiteral("Vexal.DBZ")));
        QCOMPARE(QFileInfo(QStringLiteral("Vexal.DBZ")).size(), 0);
        QCOMPARE(form.PageSize, 15);
        QVERIFY(!form.SoundOff);
        QVERIFY(!form.HideWorkWindow);
        QVERIFY(form.Store.StoreChecked);
        QCOMPARE(form.Store.RecordCount, 0);
        QCOMPARE(form.statusCountText(), QStringLiteral("총 데이타: 0"));
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().at(0).text,
                 QStringLiteral("                    DBZ File Initialize...                  "));
        QCOMPARE(messages.shown().at(0).caption, QStringLiteral("뮤렌 2000"));
        QCOMPARE(form.windowTitle(), QStringLiteral("뮤렌 2000"));
        QCOMPARE(form.statusHintText(),
                 QStringLiteral("안녕 하세요. 반갑습니다. 뮤렌 2000 많은 사랑부탁해요.~!!!~"));
    }

    void startsWithSettingsFile()
    {
        // Each value checks a conversion: 0x1E is read as hexadecimal and gives a page of 30,
        // "Book" gets the extension .DBZ, Sound=1 means that sound is off, and ProcessWindow=2
        // hides the work window.
        writeFile(QStringLiteral("VexalSet.ini"),
                  "[SETUP]\r\nDataNum=0x1E\r\nFileName=Book\r\nSound=1\r\nProcessWindow=2\r\n");
        // One person more than a page holds: 31 people at 30 a page make two pages, the second
        // with a single row.
        writePeople(QStringLiteral("Book.DBZ"), 31);
        MessageRecorder messages;
        TMainForm form;
        QCOMPARE(form.Store.DbFileName, QStringLiteral("Book.DBZ"));
        QCOMPARE(form.PageSize, 30);
        QVERIFY(form.SoundOff);
        QVERIFY(form.HideWorkWindow);
        QCOMPARE(form.Store.RecordCount, 31);
        QVERIFY(messages.shown().isEmpty());
        auto *list = form.findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        QVERIFY(list);
        QCOMPARE(list->topLevelItemCount(), 30);
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("사람1"));
        // The first load shows an empty e-mail as "[없음]"; this one is stored as "[없음]" anyway.
        QCOMPARE(list->topLevelItem(0)->text(3), QStringLiteral("[없음]"));
        auto *pages = form.findChild<QComboBox *>(QStringLiteral("ComboBox1"));
        QCOMPARE(pages->count(), 2);
        // Right after loading, the first page is shown although no page is selected in the box.
        QCOMPARE(pages->currentIndex(), -1);
        // Sounds are off: commands play nothing.
        form.NextBTClick();
        QCOMPARE(form.FlatSound1->playCount(), 0);
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("사람31"));
    }

    void usesFileDifferingInLetterCase()
    {
        // Relies on a file system that tells upper from lower case. The form must take over the
        // name found on disk instead of creating an empty Vexal.DBZ beside it, which the last
        // check rules out.
        writePeople(QStringLiteral("VEXAL.DBZ"), 2);
        MessageRecorder messages;
        TMainForm form;
        QCOMPARE(form.Store.DbFileName, QStringLiteral("VEXAL.DBZ"));
        QCOMPARE(form.Store.RecordCount, 2);
        QVERIFY(!QFile::exists(QStringLiteral("Vexal.DBZ")));
    }

    void screenWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<bool>("maximize");
        // The rows surround the limit: 799 ends the program, exactly 800 runs with a maximize
        // button, and 801 runs without one.
        QTest::newRow("799") << 799 << true << false;
        QTest::newRow("800") << 800 << false << true;
        QTest::newRow("801") << 801 << false << false;
    }

    void screenWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, ends);
        QFETCH(bool, maximize);
        TMainForm::setScreenWidthOverride(width);
        MessageRecorder messages;
        TMainForm form;
        QCOMPARE(form.terminateRequested(), ends);
        QCOMPARE(form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint), maximize);
        if (ends) {
            // Exactly one message also means that the start stopped before the book was
            // initialized, since that would have shown a second box.
            QCOMPARE(messages.shown().size(), 1);
            QCOMPARE(messages.shown().at(0).text, QStringLiteral("800*600 이상의 해상도에서만 작동하는 프로그램입니다.."));
            QCOMPARE(messages.shown().at(0).caption, QStringLiteral("뮤렌 [에러]"));
            QCOMPARE(messages.shown().at(0).icon, vexal::ui::Icon::Warning);
            // Nothing of the address book was touched.
            QVERIFY(!QFile::exists(QStringLiteral("Vexal.DBZ")));
        }
    }

    void ctrlTHidesToTray()
    {
        MessageRecorder messages;
        TMainForm form;
        form.show();
        // Key events lead to shortcuts only in an active window, so the test waits for it.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Drops the box shown at construction, as this folder has no book; the check at the end is
        // then about the key alone.
        messages.clear();
        QTest::keyClick(&form, Qt::Key_T, Qt::ControlModifier);
        // Either state counts as put away.
        QTRY_VERIFY(!form.isVisible() || form.isMinimized());
        // The find command, which shows Ctrl+T too, did not run.
        QVERIFY(messages.shown().isEmpty());
    }

    void exitWritesPosition()
    {
        // FPos=1 goes with restoring the stored position, 200, 150. The comment line and the
        // [USER] section are there to show that saving leaves foreign content alone.
        writeFile(QStringLiteral("VexalSet.ini"),
                  "; kept as it is\r\n[SETUP]\r\nFPos=1\r\n[FORM]\r\nLEFT=200\r\nTOP=150\r\n[USER]\r\nName=x\r\n");
        MessageRecorder messages;
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Moving a window may take effect later, so the position is polled. The test must see the
        // restored place before moving on, or a late restore could undo its own move.
        QTRY_COMPARE(form.pos(), QPoint(200, 150));
        form.move(321, 123);
        QTRY_COMPARE(form.pos(), QPoint(321, 123));
        form.ExitBTClick();
        // Compared byte for byte: only the two numbers may differ, while order, comment and line
        // ends stay.
        QCOMPARE(readFile(QStringLiteral("VexalSet.ini")),
                 QByteArray("; kept as it is\r\n[SETUP]\r\nFPos=1\r\n[FORM]\r\nLEFT=321\r\nTOP=123\r\n[USER]\r\nName=x\r\n"));
        QCOMPARE(form.FlatSound2->playCount(), 1);
    }

    void closeBoxWritesPositionWithoutSound()
    {
        MessageRecorder messages;
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.move(40, 50);
        QTRY_COMPARE(form.pos(), QPoint(40, 50));
        form.close();
        const vexal::settings::IniFile ini(QStringLiteral("./VexalSet.ini"));
        // There was no settings file at the start, so closing has to create it. The default of -1
        // shows up if a key was not written.
        QCOMPARE(ini.readInteger(QStringLiteral("FORM"), QStringLiteral("LEFT"), -1), 40);
        QCOMPARE(ini.readInteger(QStringLiteral("FORM"), QStringLiteral("TOP"), -1), 50);
        // The exit command plays this sound once, but closing the window by its frame must not.
        QCOMPARE(form.FlatSound2->playCount(), 0);
    }

    void hintsGoToTooltipAndStatusPanel()
    {
        MessageRecorder messages;
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *refresh = form.findChild<QWidget *>(QStringLiteral("RefreshItem"));
        QVERIFY(refresh);
        // The hint has two parts: the short one is the tooltip, the long one goes to the status
        // bar when the mouse enters.
        QCOMPARE(refresh->toolTip(), QStringLiteral("새로 고침"));
        QTest::mouseMove(refresh);
        QTRY_COMPARE(form.statusHintText(), QStringLiteral("현재 데이타를 새롭게 고칩니다."));
        // A control without a hint of its own shows its parent's; the detail panel has none.
        QTest::mouseMove(form.findChild<QWidget *>(QStringLiteral("Edit1")));
        QTRY_COMPARE(form.statusHintText(), QString());
    }

    void makerHomePageAsksFirst()
    {
        MessageRecorder messages;
        QList<QUrl> opened;
        // The opener keeps a reference to the local list, so it must be taken out again before
        // this function ends. It also keeps the test from starting a real browser or mail program.
        vexal::ui::Shell::setOpener([&](const QUrl &url) { opened << url; });
        TMainForm form;
        messages.clear();
        // Answers are queued before the command, because the question is asked and answered inside
        // the call.
        messages.queueAnswer(vexal::ui::Answer::No);
        form.HomePageItemClick();
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().at(0).caption, QStringLiteral("홈페이지 이동"));
        // After No, nothing may be opened. The Yes for the mail command below then accounts for
        // the single recorded address.
        QVERIFY(opened.isEmpty());
        messages.queueAnswer(vexal::ui::Answer::Yes);
        form.MakerMailItemClick();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.at(0).scheme(), QStringLiteral("mailto"));
        vexal::ui::Shell::setOpener(nullptr);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
