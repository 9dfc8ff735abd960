// The postal code window with today's addresses, headless: without a table it is the former
// window with a line saying how to get one; "주소 자료 가져오기…" imports the published files and
// the window then lists addresses as the user types and hands back the code and the address as
// it is written.

#include "WindowTest.h"
#include "addressfixture.h"
#include "search/PostalCodeDialog.h"
#include "search/RoadAddressPanel.h"
#include "ui/FlatControls.h"
#include "ui/MessageBox.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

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

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestRoadAddressWindow)
#include "tst_roadaddresswindow.moc"
