// Drives the real main window headless in a temporary working folder.

#include "TestBook.h"
#include "WindowTest.h"
#include "io/FileSystem.h"
#include "main/MainWindow.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "store/PersonRecord.h"
#include "store/RecordBuilder.h"
#include "text/Cp949.h"
#include "ui/FlatSound.h"
#include "ui/ListView.h"
#include "ui/MessageBox.h"
#include "ui/Shell.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using vexal::main::MainWindow;
using vexal::testing::readFile;
using vexal::testing::writeFile;
using vexal::testing::writePeople;
using vexal::ui::MessageRecorder;

namespace {

// Column 0 holds the person's name, so comparing the result with a QStringList checks the row
// count, the names and their order at once. A list without rows gives an empty QStringList.
QStringList names(const vexal::ui::ListView *list)
{
    QStringList out;
    for (int row = 0; row < list->rowCount(); ++row)
        out << list->text(row, 0);
    return out;
}

// Answers the next modal dialog the main window opens: presses Esc in it (or, with `escape`
// false, only notes it and closes it) and tells which dialog it was and whether Esc closed it.
// Shows the window with the person of the first row in the detail panel.
bool showFirstPerson(vexal::testing::TestMainWindow &form)
{
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return false;
    form.findChild<vexal::ui::ListView *>(QStringLiteral("personList"))->setSelectedRow(0);
    form.listClicked();
    return true;
}

// Records what the desktop is asked to open, which it opens when `opens`.
void recordOpened(QList<QUrl> *opened, bool opens = true)
{
    vexal::ui::Shell::setOpener([opened, opens](const QUrl &url) {
        *opened << url;
        return opens;
    });
}

struct DialogWatch {
    QString name;
    bool closedByEscape = false;
    QSize size; // with its frame

    explicit DialogWatch(bool escape = true)
    {
        auto *timer = new QTimer;
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, escape] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            timer->stop();
            timer->deleteLater();
            name = dialog->objectName();
            size = dialog->frameGeometry().size();
            if (escape) {
                QWidget *focus = QApplication::focusWidget();
                QTest::keyClick(focus && dialog->isAncestorOf(focus) ? focus : dialog, Qt::Key_Escape);
                closedByEscape = !dialog->isVisible();
            }
            if (dialog->isVisible())
                dialog->reject();
        });
        timer->start();
    }
};

} // namespace

class TestMainForm : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once, before the first init() and after QTEST_MAIN has created the
    // application object.
    void initTestCase() { vexal::testing::prepareWindowTests(); }

    // ---- on a real desktop ----------------------------------------------------------------

    // Typing 홍길동 with a Korean input method leaves 동 as pre-edit text until something
    // commits it; the button that never takes the focus must search for the whole name.
    void quickSearchCommitsTheSyllableBeingComposed()
    {
        QVERIFY(
            writeFile(QStringLiteral("Vexal.DBZ"),
                      vexal::testing::bytesOf(vexal::testing::numberedPerson(1))
                          + vexal::testing::bytesOf(vexal::testing::personNamed(QStringLiteral("홍길동")))));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto *box = form.findChild<QLineEdit *>(QStringLiteral("quickSearchEdit"));
        QTest::mouseClick(box, Qt::LeftButton); // clears the greeting text
        QCOMPARE(box->text(), QString());
        box->insert(QStringLiteral("홍길"));
        QInputMethodEvent composing(QStringLiteral("동"), {});
        QCoreApplication::sendEvent(box, &composing);
        QTest::mouseClick(form.findChild<QWidget *>(QStringLiteral("quickSearchButton")), Qt::LeftButton);
        QVERIFY2(messages.shown().isEmpty(), qPrintable(vexal::ui::describe(messages.last())));
        QCOMPARE(form.findChild<QLineEdit *>(QStringLiteral("detailName"))->text(), QStringLiteral("홍길동"));
    }

    // The menus' short-cuts work wherever the focus is in the window, the text boxes too.
    void shortcutsWorkFromEveryBox_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("Ctrl+A in the quick search box")
            << "quickSearchEdit" << int(Qt::Key_A) << "addPersonDialog";
        QTest::newRow("Ctrl+U in the quick search box")
            << "quickSearchEdit" << int(Qt::Key_U) << "editPersonDialog";
        QTest::newRow("Ctrl+A in a detail box") << "detailName" << int(Qt::Key_A) << "addPersonDialog";
        QTest::newRow("Ctrl+U in the memo") << "detailMemo" << int(Qt::Key_U) << "editPersonDialog";
    }

    void shortcutsWorkFromEveryBox()
    {
        QFETCH(QString, box);
        QFETCH(int, key);
        QFETCH(QString, dialog);
        QVERIFY(writePeople(QStringLiteral("Vexal.DBZ"), 3));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // The edit command needs a person to work on; without a selected row the Ctrl+U rows would
        // have nothing to edit.
        form.findChild<vexal::ui::ListView *>(QStringLiteral("personList"))->setSelectedRow(0);
        auto *focus = form.findChild<QWidget *>(box);
        focus->setFocus();
        // Makes sure the box really took the focus, so that the row tests the box it names.
        QCOMPARE(QApplication::focusWidget(), focus);
        // Esc is not under test here: the watch notes the dialog's name and rejects it.
        DialogWatch watch(false);
        QTest::keyClick(focus, Qt::Key(key), Qt::ControlModifier);
        // Can be checked at once, because keyClick() returns after the modal dialog has been
        // closed again.
        QCOMPARE(watch.name, dialog);
        QVERIFY(messages.shown().isEmpty());
    }

    // Esc closes every dialog that has a cancel or close button, as that button would. Each
    // fits the smallest screen the program supports, 800 × 600 less a panel and a title bar.
    void escapeClosesEveryDialog_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("add") << "addPerson"
                             << "addPersonDialog";
        QTest::newRow("edit") << "editPerson"
                              << "editPersonDialog";
        QTest::newRow("find") << "findPerson"
                              << "findDialog";
        QTest::newRow("postal code") << "lookUpPostalCode"
                                     << "postalCodeDialog";
        QTest::newRow("restore") << "restoreBook"
                                 << "restoreDialog";
        QTest::newRow("setup") << "openSetup"
                               << "setupDialog";
        QTest::newRow("information") << "showInformation"
                                     << "infoDialog";
    }

    void escapeClosesEveryDialog()
    {
        QFETCH(QString, command);
        QFETCH(QString, dialog);
        QVERIFY(writePeople(QStringLiteral("Vexal.DBZ"), 3));
        const QByteArray before = readFile(QStringLiteral("Vexal.DBZ"));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.findChild<vexal::ui::ListView *>(QStringLiteral("personList"))->setSelectedRow(0);
        DialogWatch watch;
        QVERIFY(QMetaObject::invokeMethod(&form, command.toLatin1().constData()));
        QCOMPARE(watch.name, dialog);
        QVERIFY(watch.closedByEscape);
        QVERIFY2(watch.size.width() <= 800 && watch.size.height() <= 600 - 32 - 28,
                 qPrintable(QStringLiteral("%1 x %2").arg(watch.size.width()).arg(watch.size.height())));
        QVERIFY(messages.shown().isEmpty());
        QCOMPARE(readFile(QStringLiteral("Vexal.DBZ")), before);
    }

    // What a screen reader reads in the status bar is the panels' text.
    void statusPanelsAreReadWithTheirText()
    {
        QVERIFY(writePeople(QStringLiteral("Vexal.DBZ"), 16));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Waits for the clock to get its text; two empty strings would pass the comparison in the
        // loop without showing anything.
        QTRY_VERIFY(!form.findChild<QLabel *>(QStringLiteral("clockPanel"))->text().isEmpty());
        for (const char *name : {"countPanel", "clockPanel"}) {
            auto *panel = form.findChild<QLabel *>(QLatin1String(name));
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(panel);
            QVERIFY(face);
            // Compared with the panel's current text, because the clock's value cannot be known
            // beforehand.
            QCOMPARE(face->text(QAccessible::Name), panel->text());
            QVERIFY(!face->text(QAccessible::Description).isEmpty());
        }
        // The loop only shows that name and text agree; this fixes the wording itself, for the 16
        // people written above.
        QCOMPARE(QAccessible::queryAccessibleInterface(form.findChild<QLabel *>(QStringLiteral("countPanel")))
                     ->text(QAccessible::Name),
                 QStringLiteral("총 데이타: 16"));
    }

    // The page selector hands assistive tools no entry per page, and holds only the page
    // numbers up to a little past the one chosen.
    void pageSelectorExposesNoEntryPerPage()
    {
        QVERIFY(writePeople(QStringLiteral("Vexal.DBZ"), 600));
        // One person per page, so 600 people make 600 / 1 + 1 = 601 pages.
        QVERIFY(writeFile(QStringLiteral("VexalSet.ini"), "[SETUP]\r\nDataNum=1\r\n"));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        QCOMPARE(form.book().pageCount(), 601); // the last one empty, as the paging counts
        auto *selector = form.findChild<QComboBox *>(QStringLiteral("pageSelector"));
        // Well below the 601 pages, so the selector cannot have been filled with all of them at
        // the start.
        QVERIFY(selector->count() <= 200);
        QCOMPARE(selector->currentText(), QStringLiteral("1"));
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(selector);
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("페이지"));
        // No children at all, so an assistive tool does not have to walk through hundreds of page
        // entries.
        QCOMPARE(face->childCount(), 0);
        // Paging on past the numbers held brings the next ones in.
        for (int i = 0; i < 150; ++i)
            form.nextPage();
        // 150 steps from page 1 lead to page 151. The selector can show that number only if its
        // entries grew along the way.
        QCOMPARE(selector->currentText(), QStringLiteral("151"));
        QVERIFY(selector->count() <= 300);
        // With one person per page, page 151 starts with person 151, so the list followed the
        // selector.
        QCOMPARE(form.findChild<vexal::ui::ListView *>(QStringLiteral("personList"))->text(0, 0),
                 QStringLiteral("사람151"));
    }

    // The count panel fits a million people; the detail boxes show the start of their text.
    void panelsShowWholeTextsAndStarts()
    {
        vexal::store::PersonRecord record = vexal::testing::personNamed(QStringLiteral("홍길동"));
        vexal::store::setPlainField(
            record, vexal::store::Field::Date,
            QByteArrayLiteral("2024-05-17 \xbf\xc0\xc8\xc4 3:04:05 and more text to make it long"));
        QVERIFY(writeFile(QStringLiteral("Vexal.DBZ"), vexal::testing::bytesOf(record)));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        QVERIFY(showFirstPerson(form));
        auto *date = form.findChild<QLineEdit *>(QStringLiteral("detailDate"));
        QVERIFY(date->text().startsWith(QStringLiteral("2024-05-17")));
        QCOMPARE(date->cursorPosition(), 0);

        // The text of a million people, which the panel shows as the count gives it (a book that
        // large is not written here).
        auto *count = form.findChild<QLabel *>(QStringLiteral("countPanel"));
        QCOMPARE(count->text(), QStringLiteral("총 데이타: 1"));
        count->setText(QStringLiteral("총 데이타: 1000000"));
        QVERIFY2(
            count->minimumSizeHint().width() <= count->width(),
            qPrintable(QStringLiteral("%1 > %2").arg(count->minimumSizeHint().width()).arg(count->width())));
    }

    // Qt Test runs this before every test function and again for every data row, so each row
    // starts from the same folder state and screen width.
    void init()
    {
        // If this check fails in init(), Qt Test skips the test function that would have followed.
        QVERIFY(vexal::testing::enterTestFolder(m_dir));
        // screenWidth() changes it.
        MainWindow::setScreenWidthOverride(1024);
    }

    void startsWithoutSettingsFile()
    {
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        QVERIFY(!form.terminateRequested());
        QCOMPARE(form.book().store().fileName(), QStringLiteral("Vexal.DBZ"));
        QVERIFY(QFile::exists(QStringLiteral("Vexal.DBZ")));
        QCOMPARE(QFileInfo(QStringLiteral("Vexal.DBZ")).size(), 0);
        QCOMPARE(form.book().pageSize(), 15);
        QVERIFY(!form.soundOff());
        QVERIFY(!form.hideWorkWindow());
        QVERIFY(form.book().store().hasBeenCounted());
        QCOMPARE(form.book().store().recordCount(), 0);
        QCOMPARE(form.statusCountText(), QStringLiteral("총 데이타: 0"));
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().at(0).text,
                 QStringLiteral("                    DBZ File Initialize...                  "));
        QCOMPARE(messages.shown().at(0).title, QStringLiteral("뮤렌 2000"));
        QCOMPARE(form.windowTitle(), QStringLiteral("뮤렌 2000"));
        QCOMPARE(form.statusHintText(),
                 QStringLiteral("안녕 하세요. 반갑습니다. 뮤렌 2000 많은 사랑부탁해요.~!!!~"));
    }

    void startsWithSettingsFile()
    {
        QVERIFY(writeFile(QStringLiteral("VexalSet.ini"),
                          "[SETUP]\r\nDataNum=0x1E\r\nFileName=Book\r\nSound=1\r\nProcessWindow=2\r\n"));
        QVERIFY(writePeople(QStringLiteral("Book.DBZ"), 31));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        QCOMPARE(form.book().store().fileName(), QStringLiteral("Book.DBZ"));
        QCOMPARE(form.book().pageSize(), 30);
        QVERIFY(form.soundOff());
        QVERIFY(form.hideWorkWindow());
        QCOMPARE(form.book().store().recordCount(), 31);
        QVERIFY(messages.shown().isEmpty());
        auto *list = form.findChild<vexal::ui::ListView *>(QStringLiteral("personList"));
        QVERIFY(list);
        QCOMPARE(list->rowCount(), 30);
        QCOMPARE(list->text(0, 0), QStringLiteral("사람1"));
        auto *pages = form.findChild<QComboBox *>(QStringLiteral("pageSelector"));
        QCOMPARE(pages->count(), 2);
        QCOMPARE(pages->currentIndex(), 0); // the page on view
        // Sounds are off: commands play nothing.
        form.nextPage();
        QCOMPARE(form.enterSound()->playCount(), 0);
        QCOMPARE(names(list), QStringList{QStringLiteral("사람31")});
    }

    void usesFileDifferingInLetterCase()
    {
        QVERIFY(writePeople(QStringLiteral("VEXAL.DBZ"), 2));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        QCOMPARE(form.book().store().fileName(), QStringLiteral("VEXAL.DBZ"));
        QCOMPARE(form.book().store().recordCount(), 2);
        QVERIFY(!QFile::exists(QStringLiteral("Vexal.DBZ")));
    }

    void screenWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<bool>("maximize");
        // The three rows sit around the limit: 799 ends the program, exactly 800 runs with a
        // maximize button, and from 801 on the window runs without one.
        QTest::newRow("799") << 799 << true << false;
        QTest::newRow("800") << 800 << false << true;
        QTest::newRow("801") << 801 << false << false;
    }

    void screenWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, ends);
        QFETCH(bool, maximize);
        MainWindow::setScreenWidthOverride(width);
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        QCOMPARE(form.terminateRequested(), ends);
        QCOMPARE(form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint), maximize);
        if (ends) {
            QCOMPARE(messages.shown().size(), 1);
            QCOMPARE(messages.shown().at(0).text,
                     QStringLiteral("800*600 이상의 해상도에서만 작동하는 프로그램입니다.."));
            QCOMPARE(messages.shown().at(0).title, QStringLiteral("뮤렌 [에러]"));
            QCOMPARE(messages.shown().at(0).icon, vexal::ui::Icon::Warning);
            // Nothing of the address book was touched.
            QVERIFY(!QFile::exists(QStringLiteral("Vexal.DBZ")));
        }
    }

    void ctrlTHidesToTray()
    {
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // No book was written, so start-up has already shown its "initialize" message; it must not
        // count in the check at the end.
        messages.clear();
        QTest::keyClick(&form, Qt::Key_T, Qt::ControlModifier);
        // Either state is accepted: the window may vanish completely or be minimized.
        QTRY_VERIFY(!form.isVisible() || form.isMinimized());
        // The find command, which shows Ctrl+T too, did not run.
        QVERIFY(messages.shown().isEmpty());
    }

    void exitWritesPosition()
    {
        QVERIFY(writeFile(QStringLiteral("VexalSet.ini"),
                          "; kept as it "
                          "is\r\n[SETUP]\r\nFPos=1\r\nListView=0\r\n[FORM]\r\nLEFT=200\r\nTOP=150\r\n[USER]"
                          "\r\nName=x\r\n"));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTRY_COMPARE(form.pos(), QPoint(200, 150));
        form.move(321, 123);
        QTRY_COMPARE(form.pos(), QPoint(321, 123));
        form.exitProgram();
        QCOMPARE(readFile(QStringLiteral("VexalSet.ini")),
                 QByteArray("; kept as it "
                            "is\r\n[SETUP]\r\nFPos=1\r\nListView=0\r\n[FORM]\r\nLEFT=321\r\nTOP=123\r\n[USER]"
                            "\r\nName=x\r\n"));
        QCOMPARE(form.clickSound()->playCount(), 1);
    }

    void closeBoxWritesPositionWithoutSound()
    {
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.move(40, 50);
        QTRY_COMPARE(form.pos(), QPoint(40, 50));
        // The close box takes another way out than exitProgram() but has to save the position too,
        // here without a settings file to begin with.
        form.close();
        const vexal::settings::IniFile ini(QStringLiteral("./VexalSet.ini"));
        // The default of -1 differs from both expected values, so a missing key cannot pass for a
        // saved one.
        QCOMPARE(ini.readInteger(QStringLiteral("FORM"), QStringLiteral("LEFT"), -1), 40);
        QCOMPARE(ini.readInteger(QStringLiteral("FORM"), QStringLiteral("TOP"), -1), 50);
        QCOMPARE(form.clickSound()->playCount(), 0);
    }

    void hintsGoToTooltipAndStatusPanel()
    {
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *refresh = form.findChild<QWidget *>(QStringLiteral("refreshButton"));
        QVERIFY(refresh);
        // A control has two texts: the short one is its tooltip, the longer one goes to the status
        // panel while the mouse is over it.
        QCOMPARE(refresh->toolTip(), QStringLiteral("새로 고침"));
        QTest::mouseMove(refresh);
        QTRY_COMPARE(form.statusHintText(), QStringLiteral("현재 데이타를 새롭게 고칩니다."));
        // A control without a hint of its own shows its parent's; the detail panel has none.
        QTest::mouseMove(form.findChild<QWidget *>(QStringLiteral("detailName")));
        // The panel still held the refresh button's hint, so an empty text shows that it was
        // cleared and not merely left unset.
        QTRY_COMPARE(form.statusHintText(), QString());
    }

    void paging_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("lastPageRows");
        QTest::newRow("0") << 0 << 0 << 0;
        // The page count is records / 15 + 1 in whole numbers: 15 people give 2 pages, the second
        // one empty, and 16 also give 2, with one row on the last. An empty book is the exception,
        // with 0 pages.
        QTest::newRow("15") << 15 << 2 << 0;
        QTest::newRow("16") << 16 << 2 << 1;
    }

    void paging()
    {
        QFETCH(int, records);
        QFETCH(int, pages);
        QFETCH(int, lastPageRows);
        QVERIFY(writePeople(QStringLiteral("Vexal.DBZ"), records));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        auto *list = form.findChild<vexal::ui::ListView *>(QStringLiteral("personList"));
        auto *selector = form.findChild<QComboBox *>(QStringLiteral("pageSelector"));
        QCOMPARE(form.statusCountText(), QStringLiteral("총 데이타: %1").arg(records));
        QCOMPARE(selector->count(), pages);
        // Page 1 shows at most 15 rows, or fewer if the book holds fewer.
        QCOMPARE(list->rowCount(), qMin(records, 15));

        // Previous on the first page shows the first page again and selects "1".
        form.previousPage();
        QCOMPARE(form.book().pageIndex(), 0);
        QCOMPARE(list->rowCount(), qMin(records, 15));
        // With no records the selector has no entries, so there is no "1" to compare with.
        if (records > 0)
            QCOMPARE(selector->currentText(), QStringLiteral("1"));
        // Next, and next again at the last page, shows the last page.
        form.nextPage();
        // Both filled books have two pages, so the second call tries to go past the end and must
        // stay where it is.
        form.nextPage();
        // The index counts from 0 while the selector's text counts from 1: with 2 pages the last
        // one is index 1 and reads "2".
        QCOMPARE(form.book().pageIndex(), records == 0 ? 0 : pages - 1);
        if (records > 0) {
            QCOMPARE(list->rowCount(), lastPageRows);
            QCOMPARE(selector->currentText(), QString::number(pages));
        }
        // With no records the paging commands do nothing (and play their sound).
        QCOMPARE(form.enterSound()->playCount(), 3);
        // An existing book without records is opened quietly; the "initialize" message belongs to
        // a missing file.
        QVERIFY(messages.shown().isEmpty());
    }

    void jumpAndChoosingAPage()
    {
        QVERIFY(writePeople(QStringLiteral("Vexal.DBZ"), 40));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        auto *list = form.findChild<vexal::ui::ListView *>(QStringLiteral("personList"));
        auto *selector = form.findChild<QComboBox *>(QStringLiteral("pageSelector"));
        // Right after a load the selector shows the page on view: "이동" stays there quietly.
        QCOMPARE(selector->currentText(), QStringLiteral("1"));
        form.goToChosenPage();
        QVERIFY(messages.shown().isEmpty());
        QCOMPARE(form.book().pageIndex(), 0);
        QCOMPARE(names(list).value(0), QStringLiteral("사람1"));
        // An entry that names no page does nothing either.
        selector->setCurrentIndex(-1);
        form.goToChosenPage();
        QVERIFY(messages.shown().isEmpty());
        QCOMPARE(form.book().pageIndex(), 0);
        // Choosing "3" in the selector jumps at once.
        selector->setCurrentIndex(0);
        selector->show();
        selector->setFocus();
        QTest::keyClick(selector, Qt::Key_Down);
        QTest::keyClick(selector, Qt::Key_Down);
        QCOMPARE(selector->currentText(), QStringLiteral("3"));
        QCOMPARE(form.book().pageIndex(), 2);
        QCOMPARE(names(list),
                 (QStringList{QStringLiteral("사람31"), QStringLiteral("사람32"), QStringLiteral("사람33"),
                              QStringLiteral("사람34"), QStringLiteral("사람35"), QStringLiteral("사람36"),
                              QStringLiteral("사람37"), QStringLiteral("사람38"), QStringLiteral("사람39"),
                              QStringLiteral("사람40")}));
    }

    void firstLoadShowsEmptyMailAsNone()
    {
        // A record whose e-mail and mobile number are stored empty.
        vexal::store::PersonRecord record = vexal::testing::numberedPerson(1);
        vexal::store::setPlainField(record, vexal::store::Field::Email, QByteArray());
        vexal::store::setPlainField(record, vexal::store::Field::HandPhone, QByteArray());
        QVERIFY(writeFile(QStringLiteral("Vexal.DBZ"), vexal::testing::bytesOf(record)));
        QVERIFY(writeFile(QStringLiteral("VexalSet.ini"), "[SETUP]\r\nProcessWindow=1\r\n"));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        auto *list = form.findChild<vexal::ui::ListView *>(QStringLiteral("personList"));
        // On the first load an empty field is shown as "[없음]" in the list, although nothing of
        // that kind is stored.
        QCOMPARE(list->text(0, 2), QStringLiteral("[없음]"));
        QCOMPARE(list->text(0, 3), QStringLiteral("[없음]"));
        form.refresh();
        // A refresh shows the same fields as they are stored, thus empty. Both ways are expected,
        // so the first load and the refresh must not be made to share one format.
        QCOMPARE(list->text(0, 2), QString());
        QCOMPARE(list->text(0, 3), QString());
    }

    void detailPanelFollowsTheSelection()
    {
        QVERIFY(writePeople(QStringLiteral("Vexal.DBZ"), 20));
        QVERIFY(writeFile(QStringLiteral("VexalSet.ini"), "[SETUP]\r\nProcessWindow=1\r\n"));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto *list = form.findChild<vexal::ui::ListView *>(QStringLiteral("personList"));
        auto *name = form.findChild<QLineEdit *>(QStringLiteral("detailName"));
        auto *phone = form.findChild<QLineEdit *>(QStringLiteral("detailPhone"));
        auto *memo = form.findChild<QPlainTextEdit *>(QStringLiteral("detailMemo"));
        form.nextPage(); // page 2: records 15 ..
        // Row numbers start again on each page: page 2 begins at record index 15, so row 2 is
        // index 17, which is person 18.
        list->setSelectedRow(2);
        form.listClicked();
        QCOMPARE(name->text(), QStringLiteral("사람18"));
        QCOMPARE(phone->text(), QStringLiteral("02-18"));
        // The memo's line break reaches the box as a single newline.
        QCOMPARE(memo->toPlainText(), QStringLiteral("첫 줄\n둘째 줄 18"));
        // Taken as a starting value because the commands before may have played the sound already.
        const int sounds = form.enterSound()->playCount();
        // Down in the list shows the next person, with sound 1.
        list->setFocus();
        // Sent to the widget that has the focus after setFocus(), which may be the list itself or
        // a child of it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(name->text(), QStringLiteral("사람19"));
        QCOMPARE(form.enterSound()->playCount(), sounds + 1);
        // Refresh empties the panel and shows page 1.
        form.refresh();
        // Refresh drops the person shown, so the panel cannot go on showing someone from a page no
        // longer on view.
        QCOMPARE(name->text(), QString());
        QCOMPARE(memo->toPlainText(), QString());
        QCOMPARE(form.book().pageIndex(), 0);
        QCOMPARE(list->text(0, 0), QStringLiteral("사람1"));
    }

    // The postal code box of the detail panel shows either form as it is stored.
    void detailPanelShowsThePostalCodeAsStored_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("five digits") << QStringLiteral("06236");
        QTest::newRow("former form") << QStringLiteral("135-080");
    }
    void detailPanelShowsThePostalCodeAsStored()
    {
        QFETCH(QString, code);
        vexal::store::PersonInput input = vexal::store::untouchedInput();
        input.Name = QStringLiteral("홍길동");
        input.ZipCode = code;
        const auto person = vexal::store::buildPersonRecord(input, QDateTime::currentDateTime()).record;
        QVERIFY(writeFile(QStringLiteral("Vexal.DBZ"), vexal::testing::bytesOf(person)));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        form.findChild<vexal::ui::ListView *>(QStringLiteral("personList"))->setSelectedRow(0);
        form.listClicked();
        QCOMPARE(form.findChild<QLineEdit *>(QStringLiteral("detailZipCode"))->text(), code);
    }

    void mailAndHomePageBoxes()
    {
        vexal::store::PersonInput input = vexal::store::untouchedInput();
        input.Name = QStringLiteral("홍길동");
        input.Email = QStringLiteral("hong@example.com");
        input.Url = QStringLiteral("www.example.com");
        const auto first = vexal::store::buildPersonRecord(input, QDateTime::currentDateTime()).record;
        input.Name = QStringLiteral("김철수");
        input.Email.clear();
        input.Url = QStringLiteral("file:///etc/passwd");
        const auto second = vexal::store::buildPersonRecord(input, QDateTime::currentDateTime()).record;
        QVERIFY(writeFile(QStringLiteral("Vexal.DBZ"),
                          vexal::testing::bytesOf(first) + vexal::testing::bytesOf(second)));
        MessageRecorder messages;
        QList<QUrl> opened;
        recordOpened(&opened);
        vexal::testing::TestMainWindow form;
        auto *list = form.findChild<vexal::ui::ListView *>(QStringLiteral("personList"));
        list->setSelectedRow(0);
        form.listClicked();
        form.mailShownPerson();
        form.openShownHomePage();
        form.mailSelectedPerson();
        QCOMPARE(opened,
                 (QList<QUrl>{QUrl(QStringLiteral("mailto:hong@example.com")),
                              QUrl(QStringLiteral("http://www.example.com")),
                              QUrl(QStringLiteral("mailto:hong@example.com"))}));
        // "[없음]" opens nothing, and a stored home page never opens a local file.
        opened.clear();
        list->setSelectedRow(1);
        form.listClicked();
        form.mailShownPerson();
        form.openShownHomePage();
        QVERIFY(opened.isEmpty());
        vexal::ui::Shell::setOpener(nullptr);
    }

    void viewStyleFromSettings_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("style");
        QTest::newRow("small icon") << 1 << int(vexal::ui::ListView::ViewStyle::SmallIcon);
        // 7 stands for no style, so the list falls back to the report view.
        QTest::newRow("unknown value") << 7 << int(vexal::ui::ListView::ViewStyle::Report);
    }

    void viewStyleFromSettings()
    {
        QFETCH(int, stored);
        QFETCH(int, style);
        QVERIFY(writeFile(QStringLiteral("VexalSet.ini"),
                          QStringLiteral("[SETUP]\r\nListView=%1\r\n").arg(stored).toLatin1()));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto *list = form.findChild<vexal::ui::ListView *>(QStringLiteral("personList"));
        QCOMPARE(int(list->viewStyle()), style);
        QCOMPARE(form.findChild<QAction *>(QStringLiteral("reportViewAction"))->isChecked(), stored != 1);
        QCOMPARE(form.findChild<QAction *>(QStringLiteral("smallIconAction"))->isChecked(), stored == 1);
        // The stored value is left as it is until a style is chosen.
        const vexal::settings::IniFile ini = vexal::settings::settingsFile();
        QCOMPARE(vexal::settings::listViewStyle(ini), stored);
        // Choosing "Large Icon" twice: switched and written once, then written again only.
        form.findChild<QAction *>(QStringLiteral("largeIconAction"))->trigger();
        form.findChild<QAction *>(QStringLiteral("largeIconAction"))->trigger();
        QCOMPARE(int(list->viewStyle()), int(vexal::ui::ListView::ViewStyle::LargeIcon));
        QVERIFY(form.findChild<QAction *>(QStringLiteral("largeIconAction"))->isChecked());
        QVERIFY(!form.findChild<QAction *>(QStringLiteral("reportViewAction"))->isChecked());
        QCOMPARE(vexal::settings::listViewStyle(ini), 2);
    }

    void hotTrackStyles()
    {
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        auto *list = form.findChild<vexal::ui::ListView *>(QStringLiteral("personList"));
        auto *hand = form.findChild<QAction *>(QStringLiteral("handPointAction"));
        auto *hot = form.findChild<QAction *>(QStringLiteral("underlineHotAction"));
        auto *cold = form.findChild<QAction *>(QStringLiteral("underlineColdAction"));
        QVERIFY(hand->isChecked());
        // "HandPoint" from the start clears every style, and a second time brings the hand back.
        hand->trigger();
        QCOMPARE(list->hotTrackStyles(), 0);
        QVERIFY(!hand->isChecked() && !hot->isChecked() && !cold->isChecked());
        hand->trigger();
        QCOMPARE(list->hotTrackStyles(), int(vexal::ui::ListView::HandPoint));
        QVERIFY(hand->isChecked());
        // "UnderLine Hot": on adds the hand pointer, checks itself alone; again keeps the underline.
        hot->trigger();
        QCOMPARE(list->hotTrackStyles(),
                 int(vexal::ui::ListView::HandPoint | vexal::ui::ListView::UnderlineHot));
        QVERIFY(hot->isChecked() && !hand->isChecked() && !cold->isChecked());
        hot->trigger();
        QCOMPARE(list->hotTrackStyles(), int(vexal::ui::ListView::UnderlineHot));
        QVERIFY(!hot->isChecked());
        // Grid lines and hot tracking toggle with their check marks.
        form.findChild<QAction *>(QStringLiteral("gridLinesAction"))->trigger();
        QVERIFY(!list->gridLines());
        QVERIFY(!form.findChild<QAction *>(QStringLiteral("gridLinesAction"))->isChecked());
        form.findChild<QAction *>(QStringLiteral("hotTrackAction"))->trigger();
        QVERIFY(list->hotTrack());
    }

    void pagingReadsOnlyThePage()
    {
        // 100,000 people; the file is written once, straight.
        {
            QFile f(QStringLiteral("Vexal.DBZ"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            const QByteArray block = vexal::testing::peopleBook(1000);
            for (int i = 0; i < 100; ++i)
                f.write(block);
        }
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        QCOMPARE(form.book().store().recordCount(), 100000);
        vexal::testing::FaultyFileSystem counting; // fails nothing: counts the seeks and bytes read
        vexal::io::ScopedFileSystem scope(&counting);
        form.nextPage();
        QCOMPARE(counting.seeks, 1);
        QVERIFY2(counting.bytesRead <= 15 * vexal::store::kRecordSize,
                 qPrintable(QString::number(counting.bytesRead)));
        QCOMPARE(form.findChild<vexal::ui::ListView *>(QStringLiteral("personList"))->text(0, 0),
                 QStringLiteral("사람16"));
    }

    void quickSearch()
    {
        // Person 3 is stored with an empty mobile number; names are unique but 사람2 twice.
        QByteArray bytes;
        for (int i = 1; i <= 20; ++i) {
            vexal::store::PersonRecord record = vexal::testing::numberedPerson(i == 20 ? 2 : i);
            if (i == 3)
                vexal::store::setPlainField(record, vexal::store::Field::HandPhone, QByteArray());
            bytes.append(reinterpret_cast<const char *>(&record), sizeof record);
        }
        QVERIFY(writeFile(QStringLiteral("Vexal.DBZ"), bytes));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *list = form.findChild<vexal::ui::ListView *>(QStringLiteral("personList"));
        auto *box = form.findChild<QLineEdit *>(QStringLiteral("quickSearchEdit"));
        auto *name = form.findChild<QLineEdit *>(QStringLiteral("detailName"));
        auto *mobile = form.findChild<QLineEdit *>(QStringLiteral("detailHandPhone"));
        QCOMPARE(box->text(), QStringLiteral(" 검색어 입력"));
        form.nextPage();
        list->setSelectedRow(1);
        // A click empties the box; Enter searches.
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(box->text(), QString());
        box->insert(QStringLiteral("사람3"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(name->text(), QStringLiteral("사람3"));
        QCOMPARE(mobile->text(), QStringLiteral("[없음]"));
        QVERIFY(messages.shown().isEmpty());
        // The first of two equal names is shown; the list, its selection and the page stay.
        box->setText(QStringLiteral("사람2"));
        form.quickSearch();
        QCOMPARE(form.findChild<QLineEdit *>(QStringLiteral("detailPhone"))->text(), QStringLiteral("02-2"));
        QCOMPARE(form.book().pageIndex(), 1);
        QCOMPARE(list->selectedRow(), 1);
        // Exact names only: a trailing blank finds nothing, and the panel keeps its person.
        box->setText(QStringLiteral("사람3 "));
        form.quickSearch();
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().at(0).text, QStringLiteral("검색하신 이름이 없습니다."));
        QCOMPARE(messages.shown().at(0).title, QStringLiteral("검색 보고"));
        QCOMPARE(name->text(), QStringLiteral("사람2"));
    }

    void makerHomePageAsksFirst()
    {
        MessageRecorder messages;
        QList<QUrl> opened;
        recordOpened(&opened);
        vexal::testing::TestMainWindow form;
        messages.clear();
        messages.queueAnswer(vexal::ui::Answer::No);
        form.openMakerHomePage();
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().at(0).title, QStringLiteral("홈페이지 이동"));
        QVERIFY(opened.isEmpty());
        // No maker's address is set: the entry says so and opens nothing.
        messages.clear();
        form.mailMaker();
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().at(0).text, vexal::settings::kNoMakerMailText);
        QVERIFY(opened.isEmpty());
        // With an address it asks first, then writes to it.
        QVERIFY(writeFile(QStringLiteral("VexalSet.ini"), "[SETUP]\r\nMakerMail=maker@example.com\r\n"));
        messages.clear();
        messages.queueAnswer(vexal::ui::Answer::Yes);
        form.mailMaker();
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.at(0).toString(), QStringLiteral("mailto:maker@example.com"));
        vexal::ui::Shell::setOpener(nullptr);
    }

    // The status panels and the detail boxes are as wide as their longest text in the font in
    // use; a hint of two lines leaves the status bar as high as it was.
    void panelsHoldTheirLongestText()
    {
        vexal::store::PersonRecord record = vexal::testing::personNamed(QStringLiteral("홍길동"));
        const QString stamp = vexal::store::dateStamp(QDateTime(QDate(2000, 12, 28), QTime(23, 58, 58)));
        vexal::store::setPlainField(record, vexal::store::Field::Date, vexal::text::toCp949(stamp));
        QVERIFY(writeFile(QStringLiteral("Vexal.DBZ"), vexal::testing::bytesOf(record)));
        // A Korean desktop with a font larger than the test machine's.
        struct KoreanDesktop {
            QFont font = QApplication::font();
            QLocale locale;
            KoreanDesktop()
            {
                QFont larger = font;
                larger.setPixelSize(16);
                QApplication::setFont(larger);
                QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
            }
            ~KoreanDesktop()
            {
                QApplication::setFont(font);
                QLocale::setDefault(locale);
            }
        } koreanDesktop;
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        QVERIFY(showFirstPerson(form));
        const auto fits = [](const QWidget *box, const QString &text) {
            const int room = box->contentsRect().width();
            const int needs = box->fontMetrics().horizontalAdvance(text);
            if (room < needs)
                qWarning() << box->objectName() << "has" << room << "for" << text << needs;
            return room >= needs;
        };
        auto *date = form.findChild<QLineEdit *>(QStringLiteral("detailDate"));
        QCOMPARE(date->text(), stamp);
        QVERIFY(fits(date, stamp.trimmed() + QLatin1Char(' ')));
        auto *clock = form.findChild<QLabel *>(QStringLiteral("clockPanel"));
        QString format = QLocale().timeFormat(QLocale::LongFormat);
        format.remove(QLatin1Char('t'));
        for (int hour : {0, 11, 12, 23})
            QVERIFY(fits(clock, QLocale().toString(QTime(hour, 58, 58), format.trimmed())));

        const int barHeight = form.statusBar()->height();
        QAction *hinted = form.findChildren<QAction *>().first();
        hinted->setStatusTip(QStringLiteral("첫째 줄\n둘째 줄"));
        QMenu *menu = form.menuBar()->findChildren<QMenu *>().first();
        emit menu->hovered(hinted);
        QCOMPARE(form.statusHintText(), QStringLiteral("첫째 줄 둘째 줄"));
        QCoreApplication::processEvents();
        QCOMPARE(form.statusBar()->height(), barHeight);
    }

    // Where the desktop has no notification area (as here), hiding to the tray minimises: the
    // window stays reachable. Brought to the front, it is shown as before.
    void hidingWithoutATrayMinimises()
    {
        if (QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("this desktop has a notification area");
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.hideInTray();
        QVERIFY(form.isVisible());
        QVERIFY(form.isMinimized());
        form.bringToFront();
        QVERIFY(form.isVisible());
        QVERIFY(!form.isMinimized());
    }

    // With hot tracking the row the pointer rests on becomes the selected one; the detail panel
    // shows that person, the one the commands act on.
    void hotTrackShowsThePersonItSelects()
    {
        QVERIFY(writeFile(QStringLiteral("Vexal.DBZ"),
                          vexal::testing::bookOf({QStringLiteral("김하늘"), QStringLiteral("이바다"),
                                                  QStringLiteral("박구름")})));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        form.show();
        auto *list = form.findChild<vexal::ui::ListView *>(QStringLiteral("personList"));
        list->setSelectedRow(0);
        form.listClicked();
        form.toggleHotTrack();
        QVERIFY(list->hotTrack());
        QAbstractItemView *view = list->currentView();
        const QPoint third = view->visualRect(view->model()->index(2, 0)).center();
        QMouseEvent move(QEvent::MouseMove, third, view->viewport()->mapToGlobal(third), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        QTRY_COMPARE_WITH_TIMEOUT(list->selectedRow(), 2, 60000);
        QCOMPARE(form.findChild<QLineEdit *>(QStringLiteral("detailName"))->text(), QStringLiteral("박구름"));
        QCOMPARE(form.selectedRecord(), 2);
        QVERIFY2(messages.shown().isEmpty(), qPrintable(vexal::ui::describe(messages.last())));
    }

    // Where the desktop has no browser or mail program, help, mail and the home pages say what
    // could not be opened instead of nothing.
    void commandThatCannotOpenSaysSo()
    {
        QVERIFY(writeFile(QStringLiteral("Vexal2K.html"), "<html></html>"));
        QVERIFY(
            writeFile(QStringLiteral("VexalSet.ini"),
                      "[SETUP]\r\nMakerMail=maker@example.com\r\nHomePage=http://www.example.com/maker\r\n"));
        auto input = vexal::store::untouchedInput();
        input.Name = QStringLiteral("홍길동");
        input.Email = QStringLiteral("hong@example.com");
        QVERIFY(writeFile(QStringLiteral("Vexal.DBZ"),
                          vexal::testing::bytesOf(
                              vexal::store::buildPersonRecord(input, QDateTime::currentDateTime()).record)));
        MessageRecorder messages;
        QList<QUrl> tried;
        recordOpened(&tried, false);
        vexal::testing::TestMainWindow form;
        form.findChild<vexal::ui::ListView *>(QStringLiteral("personList"))->setSelectedRow(0);
        const struct {
            const char *what;
            std::function<void()> command;
            QString named;
        } commands[] = {
            {"help", [&] { form.openHelp(); }, QStringLiteral("/Vexal2K.html")},
            {"mail", [&] { form.mailSelectedPerson(); }, QStringLiteral("mailto:hong@example.com")},
            {"maker's mail", [&] { form.mailMaker(); }, QStringLiteral("mailto:maker@example.com")},
            {"maker's home page", [&] { form.openMakerHomePage(); },
             QStringLiteral("http://www.example.com/maker")},
        };
        for (const auto &c : commands) {
            messages.clear();
            tried.clear();
            c.command();
            QCOMPARE(tried.size(), 1);
            QVERIFY2(!messages.shown().isEmpty(), c.what);
            const vexal::ui::ShownMessage &said = messages.last();
            QCOMPARE(said.title, QStringLiteral("열기 실패"));
            QCOMPARE(said.icon, vexal::ui::Icon::Warning);
            QVERIFY2(said.text.contains(c.named), qPrintable(said.text));
        }
        vexal::ui::Shell::setOpener(nullptr);
    }

private:
    // One folder for the whole run, entered again by init() before each test and removed with its
    // contents when the test object is destroyed.
    QTemporaryDir m_dir;
};

// Creates the application object and runs the private slots. The class is declared in a .cpp file
// with Q_OBJECT, so the generated .moc file has to be included after it.
QTEST_MAIN(TestMainForm)
#include "tst_mainwindow.moc"
