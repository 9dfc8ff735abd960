// The postal code window with today's addresses, headless: without a table it is the former
// window with a line saying how to get one; "주소 자료 가져오기…" imports the published files and
// the window then lists addresses as the user types and hands back the code and the address as
// it is written.

#include "TestBook.h"
#include "WindowTest.h"
#include "addressfixture.h"
#include "editing/AddPersonDialog.h"
#include "editing/EditPersonDialog.h"
#include "search/PostalCodeDialog.h"
#include "search/RoadAddressImport.h"
#include "search/RoadAddressPanel.h"
#include "search/RoadAddressTable.h"
#include "store/PersonRecord.h"
#include "text/Cp949.h"
#include "ui/FlatControls.h"
#include "ui/MessageBox.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using vexal::search::PostalCodeDialog;
using vexal::search::RoadAddressPanel;
using vexal::testing::control;
using vexal::ui::FileDialogRecorder;
using vexal::ui::FlatEdit;
using vexal::ui::FlatMaskEdit;
using vexal::ui::MessageRecorder;
namespace testing = vexal::testing;
namespace addresstest = vexal::addresstest;

namespace {

const vexal::ui::Theme kTheme{0x000000FFu, 0x0000FF00u};

// Clicks "주소 자료 가져오기…" with `files` chosen and waits for the import to end.
bool importFiles(PostalCodeDialog *window, const QStringList &files)
{
    FileDialogRecorder dialogs;
    dialogs.queueFileName(files.join(u'\n'));
    QTest::mouseClick(control<QPushButton>(window, "importButton"), Qt::LeftButton);
    auto *panel = control<RoadAddressPanel>(window, "roadAddressPanel");
    return QTest::qWaitFor([panel] { return !panel->importing(); }, 60000);
}

// Types `text` key by key, Hangul syllables as they come from an input method.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QStringList listedCodes(QWidget *window)
{
    QStringList out;
    auto *list = control<QTableWidget>(window, "addressList");
    for (int r = 0; r < list->rowCount(); ++r)
        out << list->item(r, 0)->text() + u' ' + list->item(r, 1)->text();
    return out;
}

// The whole fixture imported into Addresses.DBZ in the working folder.
bool installTable()
{
    const QString input = QStringLiteral("addresses.txt");
    return addresstest::writeBytes(input,
                                   addresstest::addressFile(addresstest::realAddresses(),
                                                            addresstest::Layout::RoadName,
                                                            addresstest::Encoding::Cp949))
        && vexal::search::importRoadAddresses({input}, vexal::search::kRoadAddressFileName, {}).status;
}

} // namespace

class TestRoadAddressWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        testing::prepareWindowTests();
        QVERIFY(m_dir.isValid());
    }
    void init() { QVERIFY(testing::enterTestFolder(m_dir)); }

    void importsThenFindsAsTheUserTypes()
    {
        QWidget opener;
        auto *zipBox = new FlatMaskEdit(&opener);
        auto *addressBox = new FlatEdit(&opener);
        addressBox->setText(QStringLiteral("옛 주소"));
        PostalCodeDialog window(kTheme, &opener, zipBox, addressBox);
        window.show();
        // No table yet: the former boxes, and the line that says how to get one.
        QVERIFY(control<FlatMaskEdit>(&window, "codeEdit")->isVisible());
        QVERIFY(control<QLabel>(&window, "addressHint")->isVisible());
        QVERIFY(control<QLabel>(&window, "addressHint")->text().contains(QStringLiteral("juso.go.kr")));
        QVERIFY(!control<FlatEdit>(&window, "addressSearchEdit")->isVisible());

        const std::vector<addresstest::Address> &all = addresstest::realAddresses();
        QVERIFY(addresstest::writeZip(
            QStringLiteral("seoul.zip"),
            {{QStringLiteral("서울.txt"),
              addresstest::addressFile({all.begin(), all.begin() + 8}, addresstest::Layout::PostalCode,
                                       addresstest::Encoding::Cp949)}}));
        QVERIFY(addresstest::writeBytes(QStringLiteral("rest.txt"),
                                        addresstest::addressFile({all.begin() + 8, all.end()},
                                                                 addresstest::Layout::RoadName,
                                                                 addresstest::Encoding::Utf8Bom)));
        MessageRecorder messages;
        QVERIFY(importFiles(&window, {QStringLiteral("seoul.zip"), QStringLiteral("rest.txt")}));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, QStringLiteral("주소 13건을 가져왔습니다."));
        QVERIFY(!control<QProgressBar>(&window, "importProgress")->isVisible());

        // Today's search in place of the former boxes, each keystroke at once.
        auto *search = control<FlatEdit>(&window, "addressSearchEdit");
        QVERIFY(search->isVisible());
        QVERIFY(!control<FlatMaskEdit>(&window, "codeEdit")->isVisible());
        typeText(search, QStringLiteral("세종대로"));
        QCOMPARE(listedCodes(&window),
                 (QStringList{QStringLiteral("03171 서울특별시 종로구 세종대로 209"),
                              QStringLiteral("04524 서울특별시 중구 세종대로 110")}));
        search->clear();
        typeText(search, QStringLiteral("테헤란로 152"));
        QCOMPARE(listedCodes(&window).size(), 2);
        QTest::keyClick(search, Qt::Key_Return); // the first row, chosen at once
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(zipBox->text(), QStringLiteral("06236"));
        QCOMPARE(addressBox->text(),
                 QStringLiteral("서울특별시 강남구 테헤란로 152 (역삼동, 강남파이낸스센터)"));
        QCOMPARE(addressBox->cursorPosition(), int(addressBox->text().size()));
    }

    // A file of another layout is refused with a message naming the layouts read; the
    // window stays as it was.
    void refusesAnotherLayout()
    {
        PostalCodeDialog window(kTheme, nullptr);
        window.show();
        QVERIFY(
            addresstest::writeBytes(QStringLiteral("zipcode.csv"), "SEQ,ZIPCODE,SIDO,GUGUN,DONG,BUNJI\r\n"));
        MessageRecorder messages;
        QVERIFY(importFiles(&window, {QStringLiteral("zipcode.csv")}));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().title, QStringLiteral("에러 발생"));
        QVERIFY(messages.last().text.contains(QStringLiteral("epost.kr")));
        QVERIFY(!QFile::exists(QStringLiteral("Addresses.DBZ")));
        QVERIFY(control<QLabel>(&window, "addressHint")->isVisible());
    }

    // The list follows the syllable an input method is still composing, as soon as it is
    // begun; a consonant alone leaves the list as the committed text has it.
    void followsTheSyllableBeingComposed_data()
    {
        QTest::addColumn<QString>("committed");
        QTest::addColumn<QString>("composing");
        QTest::addColumn<QStringList>("listed");
        const QString raemian = QStringLiteral("06284 서울특별시 강남구 삼성로 212");
        const QString jongno = QStringLiteral("03171 서울특별시 종로구 세종대로 209");
        const QString jung = QStringLiteral("04524 서울특별시 중구 세종대로 110");
        QTest::newRow("first syllable")
            << QString() << QStringLiteral("코")
            << QStringList{QStringLiteral("06164 서울특별시 강남구 봉은사로 524"),
                           QStringLiteral("06164 서울특별시 강남구 영동대로 513")};
        QTest::newRow("a later syllable")
            << QStringLiteral("세종대로 종") << QStringLiteral("로") << QStringList{jongno};
        QTest::newRow("a consonant alone")
            << QStringLiteral("세종대") << QStringLiteral("ㄹ") << QStringList{jongno, jung};
        QTest::newRow("nothing composed") << QStringLiteral("래미안") << QString() << QStringList{raemian};
    }
    void followsTheSyllableBeingComposed()
    {
        QFETCH(QString, committed);
        QFETCH(QString, composing);
        QFETCH(QStringList, listed);
        QVERIFY(installTable());
        PostalCodeDialog window(kTheme, nullptr);
        window.show();
        auto *search = control<FlatEdit>(&window, "addressSearchEdit");
        typeText(search, committed);
        QInputMethodEvent composition(composing, {});
        QApplication::sendEvent(search, &composition);
        QCOMPARE(listedCodes(&window), listed);
        // The composition committed goes into the box.
        QInputMethodEvent commit;
        commit.setCommitString(composing);
        QApplication::sendEvent(search, &commit);
        QCOMPARE(search->text(), committed + composing);
    }

    // An import started from the keyboard hands the keyboard to "가져오기 취소" while it runs,
    // and back to "주소 자료 가져오기…" when it ends.
    void importFromTheKeyboard()
    {
        PostalCodeDialog window(kTheme, nullptr);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(addresstest::writeBytes(QStringLiteral("seoul.txt"),
                                        addresstest::addressFile(addresstest::realAddresses(),
                                                                 addresstest::Layout::RoadName,
                                                                 addresstest::Encoding::Cp949)));
        auto *importButton = control<QPushButton>(&window, "importButton");
        auto *cancelButton = control<QPushButton>(&window, "cancelImportButton");
        importButton->setFocus(Qt::TabFocusReason);
        MessageRecorder messages;
        {
            FileDialogRecorder dialogs;
            dialogs.queueFileName(QStringLiteral("seoul.txt"));
            QTest::keyClick(importButton, Qt::Key_Space);
        }
        // The end of the import is told by an event, which has not been served yet.
        auto *panel = control<RoadAddressPanel>(&window, "roadAddressPanel");
        QVERIFY(panel->importing());
        QVERIFY(cancelButton->isVisible());
        QCOMPARE(QApplication::focusWidget(), cancelButton);
        QVERIFY(QTest::qWaitFor([panel] { return !panel->importing(); }, 60000));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(window.focusWidget(), control<QWidget>(&window, "addressSearchEdit"));
    }

    // Bad rows are listed with their file and line, the good ones come in.
    void listsBadRowsWithFileAndLine()
    {
        PostalCodeDialog window(kTheme, nullptr);
        window.show();
        QByteArray bytes = addresstest::addressFile(
            addresstest::realAddresses(), addresstest::Layout::RoadName, addresstest::Encoding::Utf8);
        bytes += "1|2|3\r\n";
        QVERIFY(addresstest::writeBytes(QStringLiteral("seoul.txt"), bytes));
        MessageRecorder messages;
        QVERIFY(importFiles(&window, {QStringLiteral("seoul.txt")}));
        QCOMPARE(messages.count(), 1);
        const QStringList lines = messages.last().text.split(u'\n');
        QCOMPARE(lines.value(0), QStringLiteral("주소 13건을 가져왔습니다."));
        QCOMPARE(lines.value(1), QStringLiteral("잘못된 줄 1개는 건너뛰었습니다:"));
        QCOMPARE(lines.value(2), QStringLiteral("seoul.txt:14: 열이 24개가 아니라 3개입니다"));
        QVERIFY(control<FlatEdit>(&window, "addressSearchEdit")->isVisible());
    }

    // The button beside the postal code in the add and the edit dialog: the row chosen by
    // Return writes the five-digit code and the address as it is written, shortened to the
    // field's 100 bytes, and the cursor waits after it for the detail; saving stores both.
    void handsBackIntoThePersonDialogs_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("address");
        const QString finance = QStringLiteral("서울특별시 강남구 테헤란로 152 (역삼동, 강남파이낸스센터)");
        const QString gwanggyo = QStringLiteral("경기도 수원시 영통구 광교호수공원로 80");
        for (const bool edit : {false, true}) {
            const char *dialog = edit ? "edit: " : "add: ";
            QTest::addRow("%sbuilding", dialog)
                << edit << QStringLiteral("강남파이낸스센터") << "06236" << finance;
            QTest::addRow("%sroad and number", dialog)
                << edit << QStringLiteral("세종대로 209") << "03171"
                << QStringLiteral("서울특별시 종로구 세종대로 209 (세종로, 정부서울청사)");
            QTest::addRow("%slonger than the field", dialog)
                << edit << QStringLiteral("광교호수공원로") << "16514" << gwanggyo;
        }
    }
    void handsBackIntoThePersonDialogs()
    {
        QFETCH(bool, edit);
        QFETCH(QString, typed);
        QFETCH(QString, code);
        QFETCH(QString, address);
        QVERIFY(installTable());
        QVERIFY(testing::writePeople(QStringLiteral("Vexal.DBZ"), 1));
        MessageRecorder messages;
        testing::TestMainWindow main;
        std::unique_ptr<vexal::editing::PersonDialog> dialog;
        if (edit)
            dialog = std::make_unique<vexal::editing::EditPersonDialog>(main.book(), kTheme, 0, &main);
        else
            dialog = std::make_unique<vexal::editing::AddPersonDialog>(main.book(), kTheme, &main);
        dialog->show();
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        if (!edit)
            typeText(control<FlatEdit>(dialog.get(), "nameEdit"), QStringLiteral("새사람"));

        bool searched = false;
        QTimer::singleShot(0, dialog.get(), [&] {
            auto *lookup = qobject_cast<PostalCodeDialog *>(QApplication::activeModalWidget());
            if (!lookup)
                return;
            auto *search = control<FlatEdit>(lookup, "addressSearchEdit");
            searched = lookup->focusWidget() == search; // the keyboard's place in the window
            typeText(search, typed);
            QTest::keyClick(search, Qt::Key_Return);
        });
        // Should the lookup not open, nothing stays modal for ever.
        QTimer::singleShot(5000, dialog.get(), [] {
            if (auto *stuck = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                stuck->reject();
        });
        QTest::mouseClick(control<QWidget>(dialog.get(), "postalCodeButton"), Qt::LeftButton);
        QVERIFY(searched);
        auto *addressEdit = control<FlatEdit>(dialog.get(), "addressEdit");
        QCOMPARE(control<FlatMaskEdit>(dialog.get(), "postalCodeEdit")->text(), code);
        QCOMPARE(addressEdit->text(), address);
        QVERIFY(vexal::text::cp949Length(addressEdit->text()) <= 100);
        QCOMPARE(dialog->focusWidget(), addressEdit);
        QCOMPARE(addressEdit->cursorPosition(), int(address.size()));
        QVERIFY(!addressEdit->hasSelectedText());

        QTest::mouseClick(control<QWidget>(dialog.get(), "saveButton"), Qt::LeftButton);
        const vexal::store::PersonRecord saved =
            testing::recordFrom(testing::readFile(QStringLiteral("Vexal.DBZ")), 0);
        QCOMPARE(vexal::store::fieldText(saved, vexal::store::Field::ZipCode), code);
        QCOMPARE(vexal::store::fieldText(saved, vexal::store::Field::Address), address);
    }

    // Without a table and with one, in the form that hands back and in the one that only looks
    // up: every control on show has an accessible name, and Tab reaches each one from the
    // control that has the keyboard when the window opens.
    void everyControlIsNamedAndReachedByTab_data()
    {
        QTest::addColumn<bool>("table");
        QTest::addColumn<bool>("handsBack");
        QTest::newRow("former table, hands back") << false << true;
        QTest::newRow("former table, look-up only") << false << false;
        QTest::newRow("road-name table, hands back") << true << true;
        QTest::newRow("road-name table, look-up only") << true << false;
    }
    void everyControlIsNamedAndReachedByTab()
    {
        QFETCH(bool, table);
        QFETCH(bool, handsBack);
        if (table)
            QVERIFY(installTable());
        QWidget opener;
        auto *zipBox = new FlatMaskEdit(&opener);
        auto *addressBox = new FlatEdit(&opener);
        PostalCodeDialog window(kTheme, &opener, handsBack ? zipBox : nullptr,
                                handsBack ? addressBox : nullptr);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        if (table)
            typeText(control<FlatEdit>(&window, "addressSearchEdit"), QStringLiteral("테헤란로"));

        QSet<QWidget *> focusable;
        for (QWidget *w : window.findChildren<QWidget *>()) {
            if (!w->isVisible())
                continue;
            const bool input = qobject_cast<QLineEdit *>(w) != nullptr;
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
            QVERIFY(a);
            const QString name = input ? w->accessibleName() : a->text(QAccessible::Name);
            if (w->focusPolicy() & Qt::TabFocus) {
                focusable.insert(w);
                QVERIFY2(!name.trimmed().isEmpty(),
                         qPrintable(w->objectName() + QStringLiteral(" has no name")));
            }
        }
        QWidget *first = QApplication::focusWidget();
        QVERIFY(first);
        QSet<QWidget *> reached;
        for (int i = 0; i < 40 && QApplication::focusWidget(); ++i) {
            reached.insert(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() == first)
                break;
        }
        QStringList missed;
        for (QWidget *w : focusable) {
            if (!reached.contains(w))
                missed << w->objectName();
        }
        QVERIFY2(missed.isEmpty(), qPrintable(missed.join(u' ')));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestRoadAddressWindow)
#include "tst_roadaddresswindow.moc"
