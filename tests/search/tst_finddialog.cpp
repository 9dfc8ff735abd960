// The find dialog driven headless against a real main window in a temporary working folder:
// its texts and theme, the messages it shows, what a hit puts into the detail panel and what
// it leaves alone. The quick search's detail difference ("[없음]") is checked here too.

#include "../store/StoreTestSupport.h"
#include "WindowTest.h"
#include "io/FileSystem.h"
#include "main/MainWindow.h"
#include "search/FindDialog.h"
#include "search/PersonSearch.h"
#include "store/PersonRecord.h"
#include "store/RecordBuilder.h"
#include "text/Cp949.h"
#include "ui/FlatControls.h"
#include "ui/FlatSound.h"
#include "ui/ListView.h"
#include "ui/MessageBox.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using vexal::main::MainWindow;
using vexal::search::FindDialog;
using vexal::store::Field;
using vexal::store::PersonRecord;
using vexal::testing::control;
using vexal::ui::Buttons;
using vexal::ui::Icon;
using vexal::ui::MessageRecorder;
using vexal::ui::ShownMessage;
namespace search = vexal::search;
namespace store = vexal::store;
namespace testing = vexal::testing;

namespace {

const QString kDbz = QStringLiteral("Vexal.DBZ");

const ShownMessage kHit{QStringLiteral("검색 완료"), QStringLiteral("1개의 데이타 검색 완료..."), Icon::None,
                        Buttons::Ok};
const ShownMessage kMiss{QStringLiteral("검색 실패"), QStringLiteral("데이타 검색을 실패하였습니다."),
                         Icon::Warning, Buttons::Ok};
const ShownMessage kNoField{QStringLiteral("검색 실패"), QStringLiteral("검색 방법을 지정하시기 바랍니다.."),
                            Icon::Error, Buttons::Ok};

// A person as the add dialog stores one, with some inputs typed.
PersonRecord person(std::initializer_list<std::pair<Field, QString>> typed)
{
    store::PersonInput input = store::untouchedInput();
    for (const auto &[field, value] : typed)
        input[field] = value;
    return store::buildPersonRecord(input, testing::fixedTime()).record;
}

void writeBook(const std::vector<PersonRecord> &people)
{
    QByteArray bytes;
    for (const PersonRecord &p : people)
        bytes += testing::bytesOf(p);
    QVERIFY(testing::writeFile(kDbz, bytes));
}

// "사람0", "사람1", ... each with the phone "02-<i>".
std::vector<PersonRecord> numberedPeople(int count)
{
    std::vector<PersonRecord> people;
    for (int i = 0; i < count; ++i)
        people.push_back(person({{Field::Name, QStringLiteral("사람%1").arg(i)},
                                 {Field::Phone, QStringLiteral("02-%1").arg(i)}}));
    return people;
}

QLineEdit *detailBox(MainWindow &form, Field field)
{
    auto *panel = form.findChild<QGroupBox *>(QStringLiteral("detailPanel"));
    const QString name = QStringLiteral("detail") + QLatin1String(vexal::store::fieldInfo(field).name);
    return panel ? panel->findChild<QLineEdit *>(name) : nullptr;
}

QString shownName(MainWindow &form)
{
    QLineEdit *box = detailBox(form, Field::Name);
    return box ? box->text() : QStringLiteral("<no box>");
}

struct Dialog {
    explicit Dialog(MainWindow &form) : find(std::make_unique<FindDialog>(form.book(), form.theme(), &form))
    {
        QObject::connect(
            find.get(), &FindDialog::personFound, &form,
            [&form](const vexal::store::PersonRecord &record) { form.showPersonInDetail(record, false); });
        find->show();
        field = control<vexal::ui::FlatComboBox>(find.get(), "fieldBox");
        edit = control<vexal::ui::FlatEdit>(find.get(), "searchTextEdit");
        button = control<QPushButton>(find.get(), "startButton");
    }
    // Chooses a field and puts the text into the box, as the user does: a click empties the
    // box, then the text is typed.
    void search(int position, const QString &text)
    {
        field->setCurrentIndex(position);
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->insert(text);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    std::unique_ptr<FindDialog> find;
    vexal::ui::FlatComboBox *field = nullptr;
    vexal::ui::FlatEdit *edit = nullptr;
    QPushButton *button = nullptr;
};

} // namespace

class TestFindForm : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        vexal::testing::prepareWindowTests();
        QVERIFY(m_dir.isValid());
    }

    void init()
    {
        const QString folder = m_dir.path() + QLatin1Char('/')
            + QString::fromLatin1(QTest::currentTestFunction())
            + QString::fromLatin1(QTest::currentDataTag());
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QDir::setCurrent(folder));
    }

    void opensWithItsTextsAndTheme()
    {
        writeBook(numberedPeople(1));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        form.theme().border = 0x000000FFu;
        form.theme().flat = 0x00FF0000u;
        Dialog d(form);
        QCOMPARE(d.find->windowTitle(), QStringLiteral("뮤렌 검색"));
        QVERIFY(d.find->isModal());
        QCOMPARE(d.edit->text(), QStringLiteral("검색어 지정"));
        QStringList items;
        for (int i = 0; i < d.field->count(); ++i)
            items << d.field->itemText(i);
        QCOMPARE(items,
                 (QStringList{QStringLiteral("이 름"), QStringLiteral("주 소"), QStringLiteral("Email"),
                              QStringLiteral("전화 번호"), QStringLiteral("핸드폰 번호"),
                              QStringLiteral("홈페이지 주소")}));
        QCOMPARE(d.field->currentIndex(), 0);
        QCOMPARE(d.field->colorBorderValue(), 0x000000FFu);
        QCOMPARE(d.edit->colorBorderValue(), 0x000000FFu);
        QCOMPARE(d.edit->colorFlatValue(), 0x00FF0000u);
        QVERIFY(d.button->isDefault());
        QCOMPARE(d.button->text(), QStringLiteral("검색 시작"));
        QStringList notes;
        for (QLabel *label : d.find->findChildren<QLabel *>())
            notes << label->text();
        QVERIFY(notes.contains(QStringLiteral("한번검색으로 한개의 데이타만 찾아서 출력해줍니다.")));
        QVERIFY(notes.contains(QStringLiteral("뮤렌 2000 에서는 이름필드를 중복체크로 사용 중입니다.")));
        QVERIFY(messages.shown().isEmpty());

        // Every control a user can see can be told by name.
        for (QWidget *w : d.find->findChildren<QWidget *>()) {
            if (!w->isVisible())
                continue;
            // An input's own text (the chosen item, the typed text) is no name.
            const bool input = qobject_cast<QComboBox *>(w) || qobject_cast<QLineEdit *>(w);
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
            QVERIFY(a);
            const QString name = input ? w->accessibleName() : a->text(QAccessible::Name);
            QVERIFY2(
                !name.trimmed().isEmpty(),
                qPrintable(QStringLiteral("%1 (%2) has no accessible name")
                               .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()))));
        }
    }

    void eachFieldFindsItsPerson_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("이 름") << 0 << int(Field::Name) << QStringLiteral("홍길동");
        QTest::newRow("주 소") << 1 << int(Field::Address) << QStringLiteral("서울 강남구 역삼동 1-2");
        QTest::newRow("Email") << 2 << int(Field::Email) << QStringLiteral("Hong@Mail.net");
        QTest::newRow("전화 번호") << 3 << int(Field::Phone) << QStringLiteral("02-555-1234");
        QTest::newRow("핸드폰 번호") << 4 << int(Field::HandPhone) << QStringLiteral("011-222-3333");
        QTest::newRow("홈페이지 주소") << 5 << int(Field::Url) << QStringLiteral("www.hong.kr");
    }

    void eachFieldFindsItsPerson()
    {
        QFETCH(int, position);
        QFETCH(int, field);
        QFETCH(QString, text);
        // The text sits in a different field of the first person: only the chosen one counts.
        const Field other = Field(field) == Field::Address ? Field::Hobby : Field::Address;
        const Field chosen = Field(field);
        writeBook(
            {person({{Field::Name, QStringLiteral("미끼")}, {other, text}}),
             person({{Field::Name, chosen == Field::Name ? text : QStringLiteral("정답")}, {chosen, text}})});
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        Dialog d(form);
        d.search(position, text);
        QCOMPARE(messages.shown(), QList<ShownMessage>{kHit});
        QCOMPARE(shownName(form), chosen == Field::Name ? text : QStringLiteral("정답"));
        QCOMPARE(detailBox(form, chosen)->text(), text);
        QVERIFY(d.find->isVisible());
    }

    // The name typed with a Korean input method ends in a syllable still being composed when
    // "검색 시작" is clicked: the whole name is searched.
    void searchCommitsTheSyllableBeingComposed()
    {
        writeBook({person({{Field::Name, QStringLiteral("홍길")}}),
                   person({{Field::Name, QStringLiteral("홍길동")}})});
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        Dialog d(form);
        QVERIFY(QTest::qWaitForWindowActive(d.find.get()));
        d.field->setCurrentIndex(0);
        QTest::mouseClick(d.edit, Qt::LeftButton);
        d.edit->insert(QStringLiteral("홍길"));
        QInputMethodEvent composing(QStringLiteral("동"), {});
        QCoreApplication::sendEvent(d.edit, &composing);
        QTest::mouseClick(d.button, Qt::LeftButton);
        QCOMPARE(messages.shown(), QList<ShownMessage>{kHit});
        QCOMPARE(shownName(form), QStringLiteral("홍길동"));
    }

    void hitLeavesListPageAndSelection()
    {
        writeBook(numberedPeople(20));
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        auto *list = form.findChild<vexal::ui::ListView *>(QStringLiteral("personList"));
        auto *page = form.findChild<QComboBox *>(QStringLiteral("pageSelector"));
        form.nextPage();
        list->setSelectedRow(2);
        form.listClicked();
        QCOMPARE(shownName(form), QStringLiteral("사람17"));
        const int pageIndex = form.book().pageIndex();
        const QString pageText = page->currentText();
        const QString firstRow = list->text(0, 0);
        QCOMPARE(pageIndex, 1);

        Dialog d(form);
        d.search(0, QStringLiteral("사람3"));
        QCOMPARE(messages.shown(), QList<ShownMessage>{kHit});
        QCOMPARE(shownName(form), QStringLiteral("사람3"));
        QCOMPARE(detailBox(form, Field::Phone)->text(), QStringLiteral("02-3"));
        QCOMPARE(form.book().pageIndex(), pageIndex);
        QCOMPARE(page->currentText(), pageText);
        QCOMPARE(list->text(0, 0), firstRow);
        QCOMPARE(list->rowCount(), 5);
        QCOMPARE(form.selectedRow(), 2);
        QCOMPARE(form.selectedRecord(), qint64(17)); // edit and delete still act on the row
        QCOMPARE(form.book().store().recordCount(), 20);
        QVERIFY(d.find->isVisible());

        // The dialog stays for another search; the next hit replaces the shown person.
        messages.clear();
        d.search(3, QStringLiteral("02-19"));
        QCOMPARE(messages.shown(), QList<ShownMessage>{kHit});
        QCOMPARE(shownName(form), QStringLiteral("사람19"));
    }

    void failuresKeepTheDetail_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<ShownMessage>>("shown");
        QTest::addColumn<bool>("reads");
        const QList<ShownMessage> miss{kMiss};
        QTest::newRow("not stored") << 0 << QStringLiteral("없는사람") << miss << true;
        QTest::newRow("letter case") << 2 << QStringLiteral("hong@mail.net") << miss << true;
        QTest::newRow("leading blank") << 2 << QStringLiteral(" Hong@Mail.net") << miss << true;
        QTest::newRow("trailing blank") << 2 << QStringLiteral("Hong@Mail.net ") << miss << true;
        QTest::newRow("prefix") << 1 << QStringLiteral("서울 강남구") << miss << true;
        QTest::newRow("other field") << 5 << QStringLiteral("Hong@Mail.net") << miss << true;
        QTest::newRow("empty box") << 0 << QString() << miss << false;
        QTest::newRow("no field") << -1 << QStringLiteral("홍길동") << QList<ShownMessage>{kNoField, kMiss}
                                  << false;
    }

    void failuresKeepTheDetail()
    {
        QFETCH(int, position);
        QFETCH(QString, text);
        QFETCH(QList<ShownMessage>, shown);
        QFETCH(bool, reads);
        writeBook({person({{Field::Name, QStringLiteral("홍길동")},
                           {Field::Email, QStringLiteral("Hong@Mail.net")},
                           {Field::Address, QStringLiteral("서울 강남구 역삼동 123-45")}}),
                   person({{Field::Name, QString()}})}); // an empty name an empty box must not find
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        form.findChild<vexal::ui::ListView *>(QStringLiteral("personList"))->setSelectedRow(0);
        form.listClicked();
        QCOMPARE(shownName(form), QStringLiteral("홍길동"));
        detailBox(form, Field::Name)->setText(QStringLiteral("그대로")); // marks the panel
        Dialog d(form);
        testing::FaultyFileSystem fs;
        {
            vexal::io::ScopedFileSystem scope(&fs);
            d.search(position, text);
        }
        QCOMPARE(messages.shown(), shown);
        QCOMPARE(shownName(form), QStringLiteral("그대로"));
        QCOMPARE(fs.opens > 0, reads);
        QVERIFY(d.find->isVisible());
    }

    void startTextAndClicksIntoTheBox()
    {
        writeBook(
            {person({{Field::Name, QStringLiteral("첫째")}}),
             person({{Field::Name, QStringLiteral("둘째")}, {Field::Phone, QStringLiteral("검색어 지정")}})});
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        Dialog d(form);
        // Searching without a click into the box looks for the start text itself.
        d.field->setCurrentIndex(3);
        QTest::mouseClick(d.button, Qt::LeftButton);
        QCOMPARE(messages.shown(), QList<ShownMessage>{kHit});
        QCOMPARE(shownName(form), QStringLiteral("둘째"));

        // Every click empties the box, also one into text just typed.
        QTest::mouseClick(d.edit, Qt::LeftButton);
        QCOMPARE(d.edit->text(), QString());
        QTest::keyClicks(d.edit, QStringLiteral("abc"));
        QCOMPARE(d.edit->text(), QStringLiteral("abc"));
        QTest::mouseClick(d.edit, Qt::LeftButton);
        QCOMPARE(d.edit->text(), QString());
    }

    void enterSearchesAndFirstOfTwoIsShown()
    {
        writeBook({person({{Field::Name, QStringLiteral("갑")}, {Field::Phone, QStringLiteral("02-111")}}),
                   person({{Field::Name, QStringLiteral("을")}, {Field::Phone, QStringLiteral("02-555")}}),
                   person({{Field::Name, QStringLiteral("병")}, {Field::Phone, QStringLiteral("02-555")}})});
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        Dialog d(form);
        d.field->setCurrentIndex(3);
        QTest::mouseClick(d.edit, Qt::LeftButton);
        QTest::keyClicks(d.edit, QStringLiteral("02-555"));
        QTest::keyClick(d.edit, Qt::Key_Return);
        QCOMPARE(messages.shown(), QList<ShownMessage>{kHit});
        QCOMPARE(shownName(form), QStringLiteral("을"));
        QVERIFY(d.find->isVisible());
    }

    // The find dialog shows an empty mobile number empty; the quick search shows "[없음]". The
    // add dialog stores "[없음]" for a missing one, and that text is found like any other.
    void emptyMobileNumber()
    {
        PersonRecord bare = person({{Field::Name, QStringLiteral("무전화")}});
        store::setPlainField(bare, Field::HandPhone, QByteArray());
        writeBook({person({{Field::Name, QStringLiteral("있음")},
                           {Field::HandPhone, QStringLiteral("011-222-3333")}}),
                   person({{Field::Name, QStringLiteral("없음")}}), bare});
        MessageRecorder messages;
        vexal::testing::TestMainWindow form;
        Dialog d(form);
        d.search(4, QStringLiteral("[없음]"));
        QCOMPARE(messages.shown(), QList<ShownMessage>{kHit});
        QCOMPARE(shownName(form), QStringLiteral("없음"));

        d.search(0, QStringLiteral("무전화"));
        QCOMPARE(shownName(form), QStringLiteral("무전화"));
        QCOMPARE(detailBox(form, Field::HandPhone)->text(), QString());

        const search::QuickSearchResult quick =
            search::quickSearch(form.book().store(), QStringLiteral("무전화"));
        QVERIFY(quick.found());
        QCOMPARE(quick.index, qint64(2));
        detailBox(form, Field::Name)->clear();
        form.showPersonInDetail(quick.record, search::kQuickEmptyMobileAsNone);
        QCOMPARE(shownName(form), QStringLiteral("무전화"));
        QCOMPARE(detailBox(form, Field::HandPhone)->text(), QStringLiteral("[없음]"));
    }

    void emptyBookAndVanishedFile()
    {
        writeBook({});
        MessageRecorder messages;
        {
            vexal::testing::TestMainWindow form;
            QCOMPARE(form.book().store().recordCount(), 0);
            Dialog d(form);
            d.search(0, QStringLiteral("누구"));
            QCOMPARE(messages.shown(), QList<ShownMessage>{kMiss});
        }

        writeBook(numberedPeople(2));
        messages.clear();
        vexal::testing::TestMainWindow form;
        QCOMPARE(form.book().store().recordCount(), 2);
        QVERIFY(QFile::remove(kDbz)); // gone behind the program's back
        Dialog d(form);
        d.search(0, QStringLiteral("사람1"));
        QCOMPARE(messages.count(), 1);
        const ShownMessage failure = messages.last();
        QCOMPARE(failure.title, QStringLiteral("검색 실패"));
        QCOMPARE(failure.icon, Icon::Error);
        QVERIFY2(failure.text.startsWith(kMiss.text) && failure.text.contains(kDbz, Qt::CaseInsensitive),
                 qPrintable(failure.text));
        QVERIFY(d.find->isVisible());
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestFindForm)
#include "tst_finddialog.moc"
