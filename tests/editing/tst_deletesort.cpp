// The delete and sort commands driven through the main window, with and without their
// progress windows.

#include "TestBook.h"
#include "WindowTest.h"

#include "editing/DeletePerson.h"
#include "editing/UpdatePerson.h"
#include "io/FileSystem.h"
#include "main/MainWindow.h"
#include "store/PersonRecord.h"
#include "ui/FlatSound.h"
#include "ui/MessageBox.h"
#include "ui/ListView.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using vexal::main::MainWindow;
using vexal::ui::MessageRecorder;
namespace testing = vexal::testing;

namespace {

const QString kDbz = QStringLiteral("Vexal.DBZ");

// The records with these names, the i-th with the phone number i.
void writeBook(const QStringList &names)
{
    QVERIFY(testing::writeFile(kDbz, testing::bookWithIdsNamed(names)));
}

// Name and phone of every record, in file order.
QStringList book()
{
    if (!QFile::exists(kDbz))
        return {QStringLiteral("<unreadable>")};
    QStringList out;
    for (const vexal::store::PersonRecord &record : testing::recordsIn(testing::readFile(kDbz)))
        out << vexal::store::fieldText(record, vexal::store::Field::Name) + QLatin1Char('/')
                   + vexal::store::fieldText(record, vexal::store::Field::Phone);
    return out;
}

void setDirect(bool direct)
{
    QVERIFY(testing::writeFile(QStringLiteral("VexalSet.ini"),
                               direct ? "[SETUP]\r\nProcessWindow=1\r\n" : "[SETUP]\r\nProcessWindow=0\r\n"));
}

} // namespace

class TestDeleteSort : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { testing::prepareWindowTests(); }

    void init() { QVERIFY(testing::enterTestFolder(m_dir)); }

    void deleteOnTheSecondPage_data()
    {
        QTest::addColumn<bool>("direct");
        QTest::newRow("direct") << true;
        QTest::newRow("window") << false;
    }

    void deleteOnTheSecondPage()
    {
        QFETCH(bool, direct);
        QStringList names;
        for (int i = 0; i < 20; ++i)
            names << QStringLiteral("사람%1").arg(i);
        writeBook(names);
        setDirect(direct);
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        auto *list = form.findChild<vexal::ui::ListView *>(QStringLiteral("personList"));
        form.nextPage();
        list->setSelectedRow(0);
        form.deletePerson();
        QVERIFY(messages.shown().isEmpty());
        QStringList expected = book();
        QCOMPARE(expected.size(), 19);
        QVERIFY(!expected.join(QLatin1Char(',')).contains(QStringLiteral("사람15/")));
        QCOMPARE(expected.at(15), QStringLiteral("사람16/16"));
        QCOMPARE(form.book().store().RecordCount, 19);
        QCOMPARE(form.statusCountText(), QStringLiteral("총 데이타: 19"));
        QCOMPARE(form.book().pageIndex(), 0);
        QCOMPARE(list->text(0, 0), QStringLiteral("사람0"));
    }

    void deleteWithoutSelection()
    {
        writeBook({QStringLiteral("가"), QStringLiteral("나")});
        setDirect(true);
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        form.deletePerson();
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().at(0).text, QStringLiteral("파일 삭제명령에 문제가 있습니다."));
        QCOMPARE(messages.shown().at(0).caption, QStringLiteral("예외 표시기"));
        QCOMPARE(book(), (QStringList{QStringLiteral("가/0"), QStringLiteral("나/1")}));
    }

    void failedDeleteIsReportedAndKeepsTheBook()
    {
        writeBook({QStringLiteral("가"), QStringLiteral("나")});
        setDirect(true);
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        form.findChild<vexal::ui::ListView *>(QStringLiteral("personList"))->setSelectedRow(1);
        {
            testing::RenameRefused refused;
            vexal::io::ScopedFileSystem scope(&refused);
            form.deletePerson();
        }
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().at(0).text, vexal::editing::kInUseText);
        QCOMPARE(book(), (QStringList{QStringLiteral("가/0"), QStringLiteral("나/1")}));
        QCOMPARE(form.book().store().RecordCount, 2);
        QVERIFY(!QFile::exists(QStringLiteral("Temporary.wrt")));
    }

    void sortByName_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("sorted");
        QTest::addColumn<bool>("direct");
        QTest::newRow("hangul") << QStringList{QStringLiteral("다"), QStringLiteral("가"), QStringLiteral("나")}
                                << QStringList{QStringLiteral("가/1"), QStringLiteral("나/2"), QStringLiteral("다/0")}
                                << false;
        QTest::newRow("bytes") << QStringList{QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("a")}
                               << QStringList{QStringLiteral("B/1"), QStringLiteral("a/2"), QStringLiteral("b/0")}
                               << true;
        QTest::newRow("prefix") << QStringList{QStringLiteral("홍길동"), QStringLiteral("홍")}
                                << QStringList{QStringLiteral("홍/1"), QStringLiteral("홍길동/0")} << true;
    }

    void sortByName()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, sorted);
        QFETCH(bool, direct);
        writeBook(names);
        setDirect(direct);
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        form.sortByName();
        QVERIFY(messages.shown().isEmpty());
        QCOMPARE(book(), sorted);
        QCOMPARE(form.findChild<vexal::ui::ListView *>(QStringLiteral("personList"))->text(0, 0),
                 sorted.at(0).section(QLatin1Char('/'), 0, 0));
        QCOMPARE(form.clickSound()->playCount(), 1);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestDeleteSort)
#include "tst_deletesort.moc"
