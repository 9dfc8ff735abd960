// The delete and sort commands driven through the main window, with and without their
// progress windows.

#include "TestBook.h"
#include "WindowTest.h"
#include "editing/DeletePerson.h"
#include "editing/UpdatePerson.h"
#include "io/FileSystem.h"
#include "main/MainWindow.h"
#include "search/PersonIndex.h"
#include "store/Messages.h"
#include "store/PersonRecord.h"
#include "ui/FlatSound.h"
#include "ui/ListView.h"
#include "ui/MessageBox.h"

#include <QFile>
#include <QLineEdit>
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

// Counts the openings of the DBZ file once it has been replaced: what the window reads after a
// delete has gone through.
class OpensAfterReplace : public testing::FaultyFileSystem {
public:
    int bookOpens = 0;

    int open(const QString &path, int flags, mode_t mode) override
    {
        if (renames > 0 && path.endsWith(kDbz))
            ++bookOpens;
        return FaultyFileSystem::open(path, flags, mode);
    }
};

// The quick search's index of the DBZ file as a fresh count builds it.
QByteArray freshIndex()
{
    vexal::store::PersonStore other(kDbz);
    vexal::search::PersonIndex fresh;
    vexal::search::countAndIndex(other, fresh, nullptr, false);
    return fresh.packed();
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
        messages.queueAnswer(vexal::ui::Answer::Yes);
        OpensAfterReplace reads;
        {
            const vexal::io::ScopedFileSystem scoped(&reads);
            form.deletePerson();
        }
        // The quick search's index follows the delete without reading the book again: once the
        // new file is in place, only page 1 is read.
        QCOMPARE(reads.renames, 1);
        QCOMPARE(reads.bookOpens, 1);
        QCOMPARE(form.personFinder().index().packed(), freshIndex());
        QCOMPARE(messages.shown(),
                 (QList<vexal::ui::ShownMessage>{
                     {QStringLiteral("데이타 삭제"), QStringLiteral("사람15 님의 자료를 삭제하시겠습니까?"),
                      vexal::ui::Icon::Question, vexal::ui::Buttons::YesNoDefaultNo}}));
        QStringList expected = book();
        QCOMPARE(expected.size(), 19);
        QVERIFY(!expected.join(QLatin1Char(',')).contains(QStringLiteral("사람15/")));
        QCOMPARE(expected.at(15), QStringLiteral("사람16/16"));
        QCOMPARE(form.book().store().recordCount(), 19);
        QCOMPARE(form.statusCountText(), QStringLiteral("총 데이타: 19"));
        QCOMPARE(form.book().pageIndex(), 0);
        QCOMPARE(list->text(0, 0), QStringLiteral("사람0"));
    }

    // The quick search shows its hit in the detail panel without selecting it: delete asks
    // about the person of the selected row, the one it removes, and No (the default) keeps
    // everyone.
    void deleteAsksAboutTheSelectedPerson_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void deleteAsksAboutTheSelectedPerson()
    {
        QFETCH(bool, yes);
        writeBook({QStringLiteral("김철수"), QStringLiteral("홍길동"), QStringLiteral("이영희")});
        setDirect(true);
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        auto *list = form.findChild<vexal::ui::ListView *>(QStringLiteral("personList"));
        list->setSelectedRow(0);
        auto *search = form.findChild<QLineEdit *>(QStringLiteral("quickSearchEdit"));
        search->setText(QStringLiteral("홍길동"));
        form.quickSearch();
        QCOMPARE(form.findChild<QLineEdit *>(QStringLiteral("detailName"))->text(), QStringLiteral("홍길동"));
        QVERIFY(messages.shown().isEmpty());

        if (yes)
            messages.queueAnswer(vexal::ui::Answer::Yes);
        form.deletePerson();
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.last().text, QStringLiteral("김철수 님의 자료를 삭제하시겠습니까?"));
        QCOMPARE(messages.last().buttons, vexal::ui::Buttons::YesNoDefaultNo);
        if (yes)
            QCOMPARE(book(), (QStringList{QStringLiteral("홍길동/1"), QStringLiteral("이영희/2")}));
        else
            QCOMPARE(book(),
                     (QStringList{QStringLiteral("김철수/0"), QStringLiteral("홍길동/1"),
                                  QStringLiteral("이영희/2")}));
    }

    // Another program put someone in front after the list was loaded: the selected row's
    // position now holds someone else. The delete writes nothing, says so, and the list is
    // counted and shown again.
    void deleteOfAPositionAnotherProgramChanged_data()
    {
        QTest::addColumn<bool>("direct");
        QTest::newRow("direct") << true;
        QTest::newRow("window") << false;
    }
    void deleteOfAPositionAnotherProgramChanged()
    {
        QFETCH(bool, direct);
        writeBook({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        setDirect(direct);
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        auto *list = form.findChild<vexal::ui::ListView *>(QStringLiteral("personList"));
        list->setSelectedRow(1);
        messages.queueAnswer(vexal::ui::Answer::Yes);
        // Meanwhile X arrives in front; the question names B, as the list shows him.
        writeBook({QStringLiteral("X"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        const QByteArray changed = testing::readFile(kDbz);
        form.deletePerson();
        QCOMPARE(messages.count(), 2);
        QCOMPARE(messages.shown().at(0).text, QStringLiteral("B 님의 자료를 삭제하시겠습니까?"));
        QCOMPARE(messages.shown().at(1).text, vexal::store::kBookChangedText);
        QCOMPARE(testing::readFile(kDbz), changed);
        QCOMPARE(form.book().store().recordCount(), 4);
        QCOMPARE(list->text(0, 0), QStringLiteral("X"));
        QVERIFY(!QFile::exists(QStringLiteral("Temporary.wrt")));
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
        QCOMPARE(messages.shown().at(0).title, QStringLiteral("예외 표시기"));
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
            messages.queueAnswer(vexal::ui::Answer::Yes);
            form.deletePerson();
        }
        QCOMPARE(messages.shown().size(), 2); // the question, then the failure
        QCOMPARE(messages.shown().at(1).text, vexal::editing::kInUseText);
        QCOMPARE(book(), (QStringList{QStringLiteral("가/0"), QStringLiteral("나/1")}));
        QCOMPARE(form.book().store().recordCount(), 2);
        QVERIFY(!QFile::exists(QStringLiteral("Temporary.wrt")));
    }

    void sortByName_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("sorted");
        QTest::addColumn<bool>("direct");
        QTest::newRow("hangul") << QStringList{QStringLiteral("다"), QStringLiteral("가"),
                                               QStringLiteral("나")}
                                << QStringList{QStringLiteral("가/1"), QStringLiteral("나/2"),
                                               QStringLiteral("다/0")}
                                << false;
        QTest::newRow("bytes") << QStringList{QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("a")}
                               << QStringList{QStringLiteral("B/1"), QStringLiteral("a/2"),
                                              QStringLiteral("b/0")}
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
