// Drives the three postal code lookups headless in a working folder of their own with a
// dozen-row ZipCode.DBZ: the search, the messages, the buttons during a search, handing a row
// back to the add and edit dialogs, and the stand-alone lookup that hands nothing back.

#include "TestBook.h"
#include "WindowTest.h"
#include "editing/AddPersonDialog.h"
#include "editing/EditPersonDialog.h"
#include "main/MainWindow.h"
#include "search/PostalCodeDialog.h"
#include "search/ZipCode.h"
#include "ui/FlatControls.h"
#include "ui/MessageBox.h"
#include "zipfixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using vexal::search::PostalCodeDialog;
using vexal::testing::control;
using vexal::ui::Answer;
using vexal::ui::Buttons;
using vexal::ui::FlatEdit;
using vexal::ui::FlatMaskEdit;
using vexal::ui::Icon;
using vexal::ui::MessageBox;
using vexal::ui::MessageRecorder;
using vexal::ui::ShownMessage;
namespace testing = vexal::testing;
namespace ziptest = vexal::ziptest;

namespace {

const QString kTable = QStringLiteral("ZipCode.DBZ");
const ShownMessage kDone{QStringLiteral("완료"), QStringLiteral("검색이 끝났습니다."), Icon::Information,
                         Buttons::Ok};
const ShownMessage kMissing{QStringLiteral("에러 발생"),
                            QStringLiteral("우편번호 DBZ 파일을 찾을수 없습니다."), Icon::None, Buttons::Ok};
constexpr quint32 kBorder = 0x000000FFu;
constexpr quint32 kFace = 0x0000FF00u;
const vexal::ui::Theme kTheme{kBorder, kFace};

// Looks the table up again by object name on each call; the pointer belongs to the form and is
// good only while the form lives.
QTableWidget *list(QWidget *form)
{
    return control<QTableWidget>(form, "rowList");
}

// The rows on show, each as "zip|sido|gu|dong|bunji".
QStringList listed(QWidget *form)
{
    QStringList rows;
    QTableWidget *table = list(form);
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c)
            cells << (table->item(r, c) ? table->item(r, c)->text() : QStringLiteral("<none>"));
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Fills the two boxes (the code as the box reads it, blanks for digits not typed) and presses
// "검 색".
void search(QWidget *form, const QString &code, const QString &town)
{
    // The code box is set even when a test searches by town only: "   -   " stands for no digits
    // typed and clears what an earlier search left there.
    control<FlatMaskEdit>(form, "codeEdit")->setText(code);
    control<FlatEdit>(form, "townEdit")->setText(town);
    // The click is delivered synchronously, so this returns once the search and its completion
    // message are over. The tests rely on that and read the list and the messages straight after
    // the call.
    QTest::mouseClick(control<QPushButton>(form, "searchButton"), Qt::LeftButton);
}

// A double-click as the system delivers it: a click (which chooses the row under the mouse),
// then the double-click itself.
void doubleClickAt(QTableWidget *table, const QPoint &at)
{
    // Item views take their mouse events on the viewport, so the point is in viewport coordinates,
    // the same ones visualRect() returns.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void doubleClickRow(QWidget *form, int row)
{
    QTableWidget *table = list(form);
    // Aims at the middle of the cell in column 1. The row has to be scrolled into view, or the
    // point falls outside the viewport.
    doubleClickAt(table, table->visualRect(table->model()->index(row, 1)).center());
}

// What the add and edit dialogs are to a lookup: a postal code box and an address box.
struct Opener {
    // Must stay the first member: the boxes are created with &window as parent, so the window has
    // to be constructed before them. It owns both boxes and deletes them with itself.
    QWidget window;
    FlatMaskEdit *zipBox;
    FlatEdit *addressBox;

    Opener() : zipBox(new FlatMaskEdit(&window)), addressBox(new FlatEdit(&window))
    {
        // The starting values occur in no row the tests choose, so "999-999" and the old address
        // still standing afterwards prove that nothing was handed back.
        zipBox->setEditMask(QStringLiteral("999-999;1;_"));
        zipBox->setText(QStringLiteral("999-999"));
        addressBox->setText(QStringLiteral("옛 주소 1번지"));
    }
};

// The lookup is given raw pointers into the opener, so the Opener must be declared before the
// lookup; it is then destroyed after it. Kind 2 passes no boxes, and that is what makes a lookup
// that hands nothing back.
std::unique_ptr<PostalCodeDialog> makeLookup(int kind, Opener &opener)
{
    switch (kind) {
    case 0:
        return std::make_unique<PostalCodeDialog>(kTheme, &opener.window, opener.zipBox, opener.addressBox);
    case 1:
        return std::make_unique<PostalCodeDialog>(kTheme, &opener.window, opener.zipBox, opener.addressBox);
    default:
        return std::make_unique<PostalCodeDialog>(kTheme, &opener.window);
    }
}

// Expected rows in the form listed() writes. The first two share code and town and differ only in
// the lot number, so a search that stopped at the first hit would lose the second.
const QString kYeoksam = QStringLiteral("135-080|서울|강남구|역삼동|");
const QString kYeoksamSan = QStringLiteral("135-080|서울|강남구|역삼동|산 1");
const QString kYeoksam1 = QStringLiteral("135-907|서울|강남구|역삼1동|601∼618");
const QString kYeoksam2 = QStringLiteral("135-908|서울|강남구|역삼2동|(1∼6동)");
// The town here is exactly the text 역삼 that the tests type, so a prefix search has to accept a
// town no longer than the text. It also lies outside 서울.
const QString kYeoksamOnly = QStringLiteral("300-100|대전|동구|역삼|");

} // namespace

class TestZipForms : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // When this function fails, QTest runs none of the tests, so no test works in a folder
        // that could not be created.
        testing::prepareWindowTests();
        QVERIFY(m_dir.isValid());
    }

    void init()
    {
        // Runs before every test and again before every data row. The folder is shared, and
        // missingTable() deletes the table while fullTable() replaces it, so the fixture has to be
        // written afresh each time.
        QVERIFY(testing::enterTestFolder(m_dir));
        QVERIFY(testing::writeFile(kTable, ziptest::fixtureTable()));
    }

    void theWindow_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("hand back") << 0;
        QTest::newRow("hand back, second opener") << 1;
        QTest::newRow("look up only") << 2;
    }
    void theWindow()
    {
        QFETCH(int, kind);
        Opener opener;
        auto lookup = makeLookup(kind, opener);
        QCOMPARE(lookup->windowTitle(), QStringLiteral("우편번호 검색"));
        auto *code = control<FlatMaskEdit>(lookup.get(), "codeEdit");
        auto *town = control<FlatEdit>(lookup.get(), "townEdit");
        QCOMPARE(code->editMask(), QStringLiteral("999-999;1;_"));
        QCOMPARE(code->text(), QStringLiteral("   -   "));
        QCOMPARE(town->text(), QString());
        QStringList headers;
        for (int c = 0; c < list(lookup.get())->columnCount(); ++c)
            headers << list(lookup.get())->horizontalHeaderItem(c)->text();
        QCOMPARE(headers,
                 QStringList({QStringLiteral("우편 번호"), QStringLiteral("시 도"), QStringLiteral("구"),
                              QStringLiteral("동"), QStringLiteral("번지")}));
        QCOMPARE(list(lookup.get())->rowCount(), 0);
        QVERIFY(!lookup->findChildren<QLabel *>().isEmpty());
        bool heading = false;
        for (const QLabel *label : lookup->findChildren<QLabel *>())
            heading |=
                label->text() == QStringLiteral("우편번호 검색을 하신후에 주소를 입력하실수 있습니다.");
        QVERIFY(heading);
        auto *search = control<QPushButton>(lookup.get(), "searchButton");
        QCOMPARE(search->text(), QStringLiteral("검 색"));
        QVERIFY(search->isDefault());
        QCOMPARE(control<QPushButton>(lookup.get(), "cancelButton")->text(), QStringLiteral("취 소"));
        auto *enter = lookup->findChild<QPushButton *>(QStringLiteral("handBackButton"));
        QCOMPARE(enter != nullptr, kind != 2);
        if (enter)
            QCOMPARE(enter->text(), QStringLiteral("입 력"));

        // The theme colours go on the two boxes when the dialog is shown.
        lookup->show();
        for (FlatEdit *box : {static_cast<FlatEdit *>(code), town}) {
            QCOMPARE(box->colorBorderValue(), kBorder);
            QCOMPARE(box->colorFlatValue(), kFace);
        }
        // Enter in a box presses "검 색".
        MessageRecorder messages;
        town->setText(QStringLiteral("역삼동"));
        town->setFocus();
        QTest::keyClick(town, Qt::Key_Return);
        QCOMPARE(listed(lookup.get()), QStringList({kYeoksam, kYeoksamSan}));
        QCOMPARE(messages.shown(), QList<ShownMessage>{kDone});
    }

    void searches_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("town");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("complete code: every row of it")
            << QStringLiteral("135-080") << QString() << QStringList{kYeoksam, kYeoksamSan};
        QTest::newRow("partial code finds nothing")
            << QStringLiteral("135-   ") << QString() << QStringList();
        QTest::newRow("both boxes blank") << QStringLiteral("   -   ") << QString() << QStringList();
        QTest::newRow("both filled: the code's rows and the town's, in file order, each once")
            << QStringLiteral("135-080") << QStringLiteral("역삼")
            << QStringList{kYeoksam1, kYeoksam, kYeoksamSan, kYeoksam2, kYeoksamOnly};
        QTest::newRow("town prefix, not a later occurrence")
            << QStringLiteral("   -   ") << QStringLiteral("역삼")
            << QStringList{kYeoksam1, kYeoksam, kYeoksamSan, kYeoksam2, kYeoksamOnly};
        QTest::newRow("Latin letters without regard to case")
            << QStringLiteral("   -   ") << QStringLiteral("sEOUL-")
            << QStringList{QStringLiteral("200-100|강원|춘천시|Seoul-Dong|3")};
    }
    void searches()
    {
        QFETCH(QString, code);
        QFETCH(QString, town);
        QFETCH(QStringList, rows);
        Opener opener;
        PostalCodeDialog lookup(kTheme, &opener.window);
        lookup.show();
        MessageRecorder messages;
        // A first search leaves rows behind; every search starts from an empty list.
        search(&lookup, QStringLiteral("   -   "), QStringLiteral("갂"));
        QCOMPARE(list(&lookup)->rowCount(), 1);
        messages.clear();
        search(&lookup, code, town);
        QCOMPARE(listed(&lookup), rows);
        QCOMPARE(messages.shown(), QList<ShownMessage>{kDone});
        QVERIFY(lookup.isVisible());
    }

    // "검 색", "입 력" and "취 소" are disabled until the search has ended, the completion
    // message included; the stand-alone lookup has no "입 력".
    void buttonsDuringTheSearch_data() { theWindow_data(); }
    void buttonsDuringTheSearch()
    {
        QFETCH(int, kind);
        Opener opener;
        auto lookup = makeLookup(kind, opener);
        lookup->show();
        QStringList enabledAtMessage;
        // The responder runs at the moment the message is put up. It notes the text and then the
        // name of each button still enabled, so a list holding just the text means that all were
        // disabled.
        const auto previous = MessageBox::setResponder([&](const ShownMessage &message) {
            enabledAtMessage << message.text;
            for (QPushButton *button : lookup->findChildren<QPushButton *>()) {
                if (button->isEnabled())
                    enabledAtMessage << button->objectName();
            }
            return Answer::Ok;
        });
        search(lookup.get(), QStringLiteral("   -   "), QStringLiteral("역삼"));
        // Put back before the first check, because a failing QCOMPARE leaves the function at once
        // and the responder refers to locals that would then be gone.
        MessageBox::setResponder(previous);
        QCOMPARE(enabledAtMessage, QStringList{kDone.text});
        for (QPushButton *button : lookup->findChildren<QPushButton *>())
            QVERIFY2(button->isEnabled(), qPrintable(button->objectName()));
    }

    void missingTable()
    {
        Opener opener;
        PostalCodeDialog lookup(kTheme, &opener.window, opener.zipBox, opener.addressBox);
        lookup.show();
        MessageRecorder messages;
        search(&lookup, QStringLiteral("   -   "), QStringLiteral("역삼동"));
        // Rows must be on show before the table is removed, so that the empty list further down
        // proves the failed search cleared them.
        QCOMPARE(list(&lookup)->rowCount(), 2);
        QVERIFY(QFile::remove(kTable));
        messages.clear();
        search(&lookup, QStringLiteral("135-080"), QString());
        // The error is the only message: a search that cannot open its table does not report
        // completion as well.
        QCOMPARE(messages.shown(), QList<ShownMessage>{kMissing});
        QCOMPARE(list(&lookup)->rowCount(), 0);
        QVERIFY(lookup.isVisible());
        // The failing path has to enable the buttons again too, or the user could neither retry
        // nor cancel.
        for (QPushButton *button : lookup.findChildren<QPushButton *>())
            QVERIFY(button->isEnabled());
        // The dialog stays usable: once the table is back, the search finds again.
        QVERIFY(testing::writeFile(kTable, ziptest::fixtureTable()));
        search(&lookup, QStringLiteral("135-080"), QString());
        QCOMPARE(listed(&lookup), (QStringList{kYeoksam, kYeoksamSan}));
    }

    void handsTheChosenRowBack_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("hand back, 입 력") << 0 << false;
        QTest::newRow("hand back, double-click") << 0 << true;
        QTest::newRow("hand back, second opener, 입 력") << 1 << false;
        QTest::newRow("hand back, second opener, double-click") << 1 << true;
    }
    void handsTheChosenRowBack()
    {
        QFETCH(int, kind);
        QFETCH(bool, doubleClick);
        Opener opener;
        auto lookup = makeLookup(kind, opener);
        lookup->show();
        MessageRecorder messages;
        search(lookup.get(), QStringLiteral("   -   "), QStringLiteral("역삼"));
        // Row 2 of these five is kYeoksamSan, whose lot number is "산 1". It is a row that has
        // something to leave out when the address is handed back.
        QCOMPARE(list(lookup.get())->rowCount(), 5);
        if (doubleClick) {
            doubleClickRow(lookup.get(), 2);
        } else {
            list(lookup.get())->selectRow(2);
            QTest::mouseClick(control<QPushButton>(lookup.get(), "handBackButton"), Qt::LeftButton);
        }
        // Sido, Gu and Dong with a blank behind: the lot number is not handed back.
        QCOMPARE(opener.addressBox->text(), QStringLiteral("서울 강남구 역삼동 "));
        QCOMPARE(opener.zipBox->text(), QStringLiteral("135-080"));
        QVERIFY(!lookup->isVisible());
        // The one message is the search's own; handing a row back adds none.
        QCOMPARE(messages.count(), 1);
    }

    // Tab leaves the list of rows found for the buttons below it, as in the rest of the window.
    void tabLeavesTheRowsFound()
    {
        Opener opener;
        auto lookup = makeLookup(0, opener);
        lookup->show();
        lookup->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(lookup.get()));
        MessageRecorder messages;
        search(lookup.get(), QStringLiteral("   -   "), QStringLiteral("역삼"));
        QVERIFY(list(lookup.get())->rowCount() > 1);
        list(lookup.get())->setFocus(Qt::TabFocusReason);
        QTest::keyClick(list(lookup.get()), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control<QWidget>(lookup.get(), "handBackButton"));
    }

    void closingWithoutAChosenRowHandsNothingBack_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("how");
        QTest::newRow("입 력 with no row chosen") << 0 << QStringLiteral("handBackButton");
        QTest::newRow("double-click below the rows") << 1 << QStringLiteral("below");
        QTest::newRow("취 소 with a row chosen") << 0 << QStringLiteral("cancelButton");
        QTest::newRow("close box with a row chosen") << 1 << QStringLiteral("close");
    }
    void closingWithoutAChosenRowHandsNothingBack()
    {
        QFETCH(int, kind);
        QFETCH(QString, how);
        Opener opener;
        auto lookup = makeLookup(kind, opener);
        lookup->show();
        MessageRecorder messages;
        search(lookup.get(), QStringLiteral("   -   "), QStringLiteral("역삼동"));
        QTableWidget *table = list(lookup.get());
        QCOMPARE(table->rowCount(), 2);
        // The first two cases need an empty selection. The other two choose row 0, to show that a
        // chosen row alone changes nothing unless it is handed back.
        if (how == QLatin1String("handBackButton") || how == QLatin1String("below"))
            table->clearSelection();
        else
            table->selectRow(0);
        // For the two button cases the data string is the object name of the button to click.
        // "below" aims 5 pixels above the lower edge of the viewport, which two rows do not reach.
        if (how == QLatin1String("close"))
            lookup->close();
        else if (how == QLatin1String("below"))
            doubleClickAt(table, QPoint(20, table->viewport()->height() - 5));
        else
            QTest::mouseClick(control<QPushButton>(lookup.get(), qPrintable(how)), Qt::LeftButton);
        // The dialog closes in all four cases, even after "입 력" or a double-click with no row
        // chosen; only the opener's boxes stay as they were.
        QVERIFY(!lookup->isVisible());
        QCOMPARE(opener.addressBox->text(), QStringLiteral("옛 주소 1번지"));
        QCOMPARE(opener.zipBox->text(), QStringLiteral("999-999"));
    }

    void standAloneLookupIgnoresDoubleClicks()
    {
        Opener opener;
        PostalCodeDialog lookup(kTheme, &opener.window);
        lookup.show();
        MessageRecorder messages;
        search(&lookup, QStringLiteral("   -   "), QStringLiteral("역삼동"));
        // The opener has both boxes, but this lookup was given only the window. The double-click
        // must neither fill them nor close the dialog.
        doubleClickRow(&lookup, 0);
        QVERIFY(lookup.isVisible());
        QCOMPARE(list(&lookup)->rowCount(), 2);
        QCOMPARE(opener.addressBox->text(), QStringLiteral("옛 주소 1번지"));
        QCOMPARE(opener.zipBox->text(), QStringLiteral("999-999"));
        QCOMPARE(messages.count(), 1);
    }

    // The window's events are served during the scan. A close asked for meanwhile waits for
    // the end of the search; a double-click hands its row back at once and closes afterwards.
    void closingDuringTheSearchWaitsForItsEnd()
    {
        Opener opener;
        PostalCodeDialog lookup(kTheme, &opener.window);
        // With an interval of 0 events are served often enough for a timer to fire within a scan
        // of only a dozen rows.
        lookup.setPumpInterval(0);
        lookup.show();
        MessageRecorder messages;
        bool visibleAfterClose = false;
        QTimer::singleShot(0, &lookup, [&] {
            // A failure here leaves only the lambda, not the test. visibleAfterClose then stays
            // false and the check after the search fails as well.
            QVERIFY(lookup.searching());
            lookup.close();
            visibleAfterClose = lookup.isVisible();
        });
        search(&lookup, QStringLiteral("   -   "), QStringLiteral("역삼"));
        QVERIFY(visibleAfterClose);
        // All five rows are there, so the close request did not cut the scan short.
        QCOMPARE(list(&lookup)->rowCount(), 5);
        QCOMPARE(messages.shown(), QList<ShownMessage>{kDone});
        QVERIFY(!lookup.isVisible());
        QCOMPARE(lookup.result(), int(QDialog::Rejected));
    }

    void doubleClickDuringTheSearchHandsBackAtOnce()
    {
        Opener opener;
        PostalCodeDialog lookup(kTheme, &opener.window, opener.zipBox, opener.addressBox);
        lookup.setPumpInterval(0);
        lookup.show();
        MessageRecorder messages;
        QString handedBackDuringSearch;
        // A std::function, because the lambda has to name itself to be queued again. It is
        // captured by reference and must outlive the search, during which the timers fire.
        std::function<void()> watch = [&] {
            // Tries again on each round of events until the scan has listed its first row; before
            // that there is nothing to double-click.
            if (list(&lookup)->rowCount() == 0) {
                QTimer::singleShot(0, &lookup, watch);
                return;
            }
            doubleClickRow(&lookup, 0);
            // The address is noted only while the search is still running. Had it been handed back
            // only at the end, the string would stay empty and the comparison would fail.
            if (lookup.searching())
                handedBackDuringSearch = opener.addressBox->text();
        };
        QTimer::singleShot(0, &lookup, watch);
        search(&lookup, QStringLiteral("   -   "), QStringLiteral("역삼"));
        QCOMPARE(handedBackDuringSearch, QStringLiteral("서울 강남구 역삼1동 "));
        QCOMPARE(opener.zipBox->text(), QStringLiteral("135-907"));
        // The scan goes on after the double-click: the row came from a list still being filled,
        // yet all five rows and the completion message follow before the dialog closes.
        QCOMPARE(list(&lookup)->rowCount(), 5);
        QCOMPARE(messages.shown(), QList<ShownMessage>{kDone});
        QVERIFY(!lookup.isVisible());
        QCOMPARE(lookup.result(), int(QDialog::Accepted));
    }

    // The postal-code buttons of the add and edit dialogs open their lookups modally with the
    // main window's theme, and the chosen row lands in their boxes.
    void addAndEditDialogsOpenTheirLookups()
    {
        QVERIFY(testing::writePeople(QStringLiteral("Vexal.DBZ"), 1));
        MessageRecorder messages;
        vexal::testing::TestMainWindow main;
        vexal::editing::AddPersonDialog add(main.book(), kTheme, &main);
        add.show();
        vexal::editing::EditPersonDialog edit(main.book(), kTheme, 0, &main);
        edit.show();

        for (QDialog *dialog : {static_cast<QDialog *>(&add), static_cast<QDialog *>(&edit)}) {
            QString opened;
            bool themed = false;
            QTimer::singleShot(0, dialog, [&] {
                auto *lookup = qobject_cast<PostalCodeDialog *>(QApplication::activeModalWidget());
                if (!lookup)
                    return;
                opened = QString::fromLatin1(lookup->metaObject()->className());
                themed = control<FlatEdit>(lookup, "townEdit")->colorBorderValue() == kBorder
                    && control<FlatEdit>(lookup, "townEdit")->colorFlatValue() == kFace;
                search(lookup, QStringLiteral("   -   "), QStringLiteral("역삼1"));
                list(lookup)->selectRow(0);
                QTest::mouseClick(control<QPushButton>(lookup, "handBackButton"), Qt::LeftButton);
            });
            // Should the lookup not open, nothing stays modal for ever.
            QTimer::singleShot(5000, dialog, [] {
                if (auto *stuck = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                    stuck->reject();
            });
            QTest::mouseClick(control<QWidget>(dialog, "postalCodeButton"), Qt::LeftButton);
            QCOMPARE(opened,
                     dialog == &add ? QStringLiteral("vexal::search::PostalCodeDialog")
                                    : QStringLiteral("vexal::search::PostalCodeDialog"));
            QVERIFY(themed);
            QCOMPARE(control<FlatMaskEdit>(dialog, "postalCodeEdit")->text(), QStringLiteral("135-907"));
            QCOMPARE(control<FlatEdit>(dialog, "addressEdit")->text(),
                     QStringLiteral("서울 강남구 역삼1동 "));
            QVERIFY(dialog->isVisible());
        }
        QCOMPARE(messages.shown(), (QList<ShownMessage>{kDone, kDone}));
    }

    // With the postal service's full list, when this machine has it.
    void fullTable()
    {
        const QString full = ziptest::fullCsvPath();
        if (full.isEmpty())
            QSKIP("the postal code list zipcode.csv is not at hand");
        const auto imported = vexal::search::importZipCodeCsv(full, kTable, {});
        QVERIFY2(imported.status, qPrintable(imported.status.message()));
        Opener opener;
        PostalCodeDialog lookup(kTheme, &opener.window);
        lookup.show();
        MessageRecorder messages;
        search(&lookup, QStringLiteral("135-080"), QString());
        QCOMPARE(listed(&lookup), QStringList{kYeoksam});

        QElapsedTimer timer;
        timer.start();
        search(&lookup, QStringLiteral("   -   "), QStringLiteral("역삼"));
        const qint64 ms = timer.elapsed();
        QVERIFY(list(&lookup)->rowCount() > 0);
        qInfo("town search \"역삼\" in the lookup over the full table: %lld ms, %d rows listed", ms,
              list(&lookup)->rowCount());
        QCOMPARE(messages.count(), 2);
    }

private:
    // One folder for the whole run, deleted with its contents when the test object is destroyed.
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestZipForms)
#include "tst_postalcodedialog.moc"
