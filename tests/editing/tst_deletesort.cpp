// The delete and sort commands driven through the main window, with and without their
// progress windows.

#include "editing/DeletePerson.h"
#include "editing/UpdatePerson.h"
#include "io/FileSystem.h"
#include "main/TMainForm.h"
#include "store/PersonRecord.h"
#include "store/RecordBuilder.h"
#include "ui/FlatSound.h"
#include "ui/MessageBox.h"
#include "ui/TListView.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using vexal::main::TMainForm;
using vexal::ui::MessageRecorder;

namespace {

void writeBook(const QStringList &names)
{
    QFile f(QStringLiteral("Vexal.DBZ"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    int i = 0;
    for (const QString &name : names) {
        vexal::store::PersonInput input = vexal::store::untouchedInput();
        input.Name = name;
        input.Phone = QString::number(i++);
        const auto record = vexal::store::BuildPersonRecord(input, QDateTime(QDate(2001, 1, 1), QTime(0, 0))).record;
        f.write(reinterpret_cast<const char *>(&record), sizeof record);
    }
}

// Name and phone of every record, in file order.
QStringList book()
{
    QFile f(QStringLiteral("Vexal.DBZ"));
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<unreadable>")};
    QStringList out;
    vexal::store::PersonRecord record;
    while (f.read(reinterpret_cast<char *>(&record), sizeof record) == sizeof record)
        out << vexal::store::fieldText(record, vexal::store::Field::Name) + QLatin1Char('/')
                   + vexal::store::fieldText(record, vexal::store::Field::Phone);
    return out;
}

void setDirect(bool direct)
{
    QFile f(QStringLiteral("VexalSet.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(direct ? "[SETUP]\r\nProcessWindow=1\r\n" : "[SETUP]\r\nProcessWindow=0\r\n");
}

class RenameRefused : public vexal::io::FileSystem {
public:
    bool rename(const QString &, const QString &) override
    {
        errno = EBUSY;
        return false;
    }
};

} // namespace

class TestDeleteSort : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QGuiApplication::setApplicationDisplayName(QStringLiteral("뮤렌 2000"));
        vexal::ui::FlatSound::setOutputEnabled(false);
        TMainForm::setScreenWidthOverride(1024);
    }

    void init()
    {
        const QString folder = m_dir.path() + QLatin1Char('/') + QString::fromLatin1(QTest::currentTestFunction())
                               + QString::fromLatin1(QTest::currentDataTag());
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QDir::setCurrent(folder));
    }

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
        TMainForm form;
        auto *list = form.findChild<vexal::ui::TListView *>(QStringLiteral("ListView1"));
        form.NextBTClick();
        list->setSelectedRow(0);
        form.N7Click();
        QVERIFY(messages.shown().isEmpty());
        QStringList expected = book();
        QCOMPARE(expected.size(), 19);
        QVERIFY(!expected.join(QLatin1Char(',')).contains(QStringLiteral("사람15/")));
        QCOMPARE(expected.at(15), QStringLiteral("사람16/16"));
        QCOMPARE(form.Store.RecordCount, 19);
        QCOMPARE(form.statusCountText(), QStringLiteral("총 데이타: 19"));
        QCOMPARE(form.PageIndex, 0);
        QCOMPARE(list->text(0, 0), QStringLiteral("사람0"));
    }

    void deleteWithoutSelection()
    {
        writeBook({QStringLiteral("가"), QStringLiteral("나")});
        setDirect(true);
        MessageRecorder messages;
        TMainForm form;
        form.N7Click();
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
        TMainForm form;
        form.findChild<vexal::ui::TListView *>(QStringLiteral("ListView1"))->setSelectedRow(1);
        {
            RenameRefused refused;
            vexal::io::ScopedFileSystem scope(&refused);
            form.N7Click();
        }
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().at(0).text, vexal::editing::kInUseText);
        QCOMPARE(book(), (QStringList{QStringLiteral("가/0"), QStringLiteral("나/1")}));
        QCOMPARE(form.Store.RecordCount, 2);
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
        TMainForm form;
        form.SortSaveBTClick();
        QVERIFY(messages.shown().isEmpty());
        QCOMPARE(book(), sorted);
        QCOMPARE(form.findChild<vexal::ui::TListView *>(QStringLiteral("ListView1"))->text(0, 0),
                 sorted.at(0).section(QLatin1Char('/'), 0, 0));
        QCOMPARE(form.FlatSound2->playCount(), 1);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestDeleteSort)
#include "tst_deletesort.moc"
