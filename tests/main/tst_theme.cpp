// The colour theme of the main window and the windows that copy it.

#include "TestBook.h"
#include "WindowTest.h"
#include "main/MainWindow.h"
#include "search/FindDialog.h"
#include "ui/FlatControls.h"
#include "ui/MessageBox.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>

using vexal::main::MainWindow;
using vexal::testing::writeFile;
using vexal::ui::MessageRecorder;

namespace {

QList<vexal::ui::FlatFaceColors *> themedBoxes(const MainWindow &form)
{
    QList<vexal::ui::FlatFaceColors *> boxes;
    for (const vexal::store::FieldInfo &info : vexal::store::fieldTable()) {
        if (info.field != vexal::store::Field::Memo)
            boxes << form.findChild<vexal::ui::FlatEdit *>(QStringLiteral("detail")
                                                           + QLatin1String(info.name));
    }
    boxes << form.findChild<vexal::ui::FlatMemo *>(QStringLiteral("detailMemo"));
    boxes << form.findChild<vexal::ui::FlatEdit *>(QStringLiteral("quickSearchEdit"));
    return boxes;
}

} // namespace

class TestTheme : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { vexal::testing::prepareWindowTests(); }
    void init()
    {
        QVERIFY(vexal::testing::enterTestFolder(m_dir));
        // An address book of a few people, so that starting shows no message of its own.
        QVERIFY(vexal::testing::writePeople(QStringLiteral("Vexal.DBZ"), 3));
    }

    void mainWindowTakesTheColoursWhenFirstActive_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<quint32>("border");
        QTest::addColumn<quint32>("face");
        QTest::newRow("defaults") << QByteArray() << 0x007ACB69u << 0x00D0F0F0u;
        QTest::newRow("named and decimal")
            << QByteArray("BorderColor=CLRED\r\nColorFlat=16711680\r\n") << 0x0000FFu << 0xFF0000u;
        QTest::newRow("system colour") << QByteArray("ColorFlat=clBtnFace\r\n") << 0x007ACB69u << 0x8000000Fu;
    }

    void mainWindowTakesTheColoursWhenFirstActive()
    {
        QFETCH(QByteArray, user);
        QFETCH(quint32, border);
        QFETCH(quint32, face);
        QVERIFY(writeFile(QStringLiteral("VexalSet.ini"), "[USER]\r\n" + user));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        QCOMPARE(form.theme().border, 0u);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(form.theme().border, border);
        QCOMPARE(form.theme().flat, face);
        const QList<vexal::ui::FlatFaceColors *> boxes = themedBoxes(form);
        QCOMPARE(boxes.size(), 21);
        for (vexal::ui::FlatFaceColors *box : boxes) {
            QVERIFY(box);
            QCOMPARE(box->colorBorderValue(), border);
            QCOMPARE(box->colorFlatValue(), face);
        }
        auto *strip = form.findChild<vexal::ui::ColorStrip *>(QStringLiteral("memoStrip"));
        QCOMPARE(strip->brushColorValue(), border);
        QCOMPARE(strip->penColorValue(), border);
        QVERIFY(messages.shown().isEmpty());
        // A system colour follows the desktop's palette.
        if (face == 0x8000000Fu)
            QCOMPARE(boxes.first()->colorFlat(), QGuiApplication::palette().color(QPalette::Button));
    }

    void unreadableColourIsReportedAndPaintsNothing()
    {
        QVERIFY(
            writeFile(QStringLiteral("VexalSet.ini"), "[USER]\r\nBorderColor=clRed\r\nColorFlat=green\r\n"));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        const quint32 designed =
            form.findChild<vexal::ui::FlatEdit *>(QStringLiteral("detailName"))->colorBorderValue();
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().text, QStringLiteral("'green' is not a valid integer value"));
        QCOMPARE(messages.shown().first().icon, vexal::ui::Icon::Error);
        // The colour read before the failure is kept; nothing is painted.
        QCOMPARE(form.theme().border, 0x0000FFu);
        QCOMPARE(form.theme().flat, 0u);
        QCOMPARE(form.findChild<vexal::ui::FlatEdit *>(QStringLiteral("detailName"))->colorBorderValue(),
                 designed);
    }

    void laterDialogsCopyTheLastAppliedColours()
    {
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto *pages = form.findChild<vexal::ui::FlatComboBox *>(QStringLiteral("pageSelector"));
        const quint32 pageColour = pages ? pages->colorBorderValue() : 0;

        QVERIFY(writeFile(QStringLiteral("VexalSet.ini"),
                          "[USER]\r\nBorderColor=clNavy\r\nColorFlat=clYellow\r\n"));
        form.applyColorTheme();
        vexal::search::FindDialog find(form.book(), form.theme(), &form);
        find.show();
        QVERIFY(QTest::qWaitForWindowExposed(&find));
        auto *fields = find.findChild<vexal::ui::FlatComboBox *>(QStringLiteral("fieldBox"));
        QVERIFY(fields);
        QCOMPARE(fields->colorBorderValue(), 0x800000u);
        QCOMPARE(find.findChild<vexal::ui::FlatEdit *>(QStringLiteral("searchTextEdit"))->colorFlatValue(),
                 0x00FFFFu);
        // The main window's page selector keeps the colour it was designed with.
        if (pages)
            QCOMPARE(pages->colorBorderValue(), pageColour);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
