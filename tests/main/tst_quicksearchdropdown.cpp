// The drop-down under the main window's quick search box: what it lists while the user types
// (the syllable being composed too), how it is driven from the box, what a screen reader finds,
// and the search index behind it after every writer the main window runs.

#include "TestBook.h"
#include "WindowTest.h"
#include "search/PersonIndex.h"
#include "store/PersonStore.h"
#include "store/RecordBuilder.h"
#include "ui/ListView.h"
#include "ui/MessageBox.h"
#include "ui/TypingDropDown.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using vexal::testing::TestMainWindow;
using vexal::ui::MessageRecorder;

namespace {

const QString kBook = QStringLiteral("Vexal.DBZ");
const QString kHongEntry = QStringLiteral("홍길동   010-1234-5678   hong@example.com");

vexal::store::PersonRecord person(const QString &name, const QString &mobile = QString(),
                                  const QString &email = QString())
{
    vexal::store::PersonInput input = vexal::store::untouchedInput();
    input.Name = name;
    input.HandPhone = mobile;
    input.Email = email;
    return vexal::store::buildPersonRecord(input, vexal::testing::fixedTime()).record;
}

// Twenty people, 사람1 .. 사람20, with 홍길동 (010-1234-5678, hong@example.com) in place of the
// person at `hongAt`.
bool writeBookWithHongAt(int hongAt)
{
    return vexal::testing::writeFile(kBook, vexal::testing::bookFrom(20, [hongAt](int i) {
                                         return i == hongAt ? person(QStringLiteral("홍길동"),
                                                                     QStringLiteral("010-1234-5678"),
                                                                     QStringLiteral("hong@example.com"))
                                                            : vexal::testing::numberedPerson(i + 1);
                                     }));
}

// Types as a Korean input method does: each character composed, then committed.
void typeCommitted(QLineEdit *box, const QString &text)
{
    for (const QChar c : text) {
        QInputMethodEvent composing(QString(c), {});
        QCoreApplication::sendEvent(box, &composing);
        QInputMethodEvent commit;
        commit.setCommitString(QString(c));
        QCoreApplication::sendEvent(box, &commit);
    }
}

void compose(QLineEdit *box, const QString &preedit)
{
    QInputMethodEvent composing(preedit, {});
    QCoreApplication::sendEvent(box, &composing);
}

QStringList entries(const QListWidget *list)
{
    QStringList out;
    if (!list->isVisible())
        return out;
    for (int row = 0; row < list->count(); ++row)
        out << list->item(row)->text();
    return out;
}

// The main window shown and active with the focus in its emptied quick search box.
struct Window {
    TestMainWindow form;
    QLineEdit *box = nullptr;
    QListWidget *list = nullptr;

    bool open()
    {
        form.show();
        if (!QTest::qWaitForWindowActive(&form))
            return false;
        box = vexal::testing::control<QLineEdit>(&form, "quickSearchEdit");
        list = vexal::testing::control<QListWidget>(&form, "quickSearchSuggestions");
        if (!box || !list)
            return false;
        QTest::mouseClick(box, Qt::LeftButton); // empties the greeting text
        return box->hasFocus() && box->text().isEmpty();
    }
    QString detail(const char *name) { return vexal::testing::control<QLineEdit>(&form, name)->text(); }
};

// Where the window's index and a fresh count of the file differ, or nothing.
QString indexDifference(TestMainWindow &form)
{
    vexal::store::PersonStore fresh(form.book().store().fileName());
    vexal::search::PersonIndex rebuilt;
    vexal::search::countAndIndex(fresh, rebuilt, nullptr, false);
    const vexal::search::PersonIndex &held = form.personFinder().index();
    if (held.size() != rebuilt.size())
        return QStringLiteral("%1 people held, %2 in the file").arg(held.size()).arg(rebuilt.size());
    const QStringList texts{QStringLiteral("사람"), QStringLiteral("사람1"), QStringLiteral("ㅅㄹ"),
                            QStringLiteral("홍"),   QStringLiteral("김"),    QStringLiteral("ㄱ"),
                            QStringLiteral("02"),   QStringLiteral("010"),   QStringLiteral("kim")};
    for (const QString &text : texts) {
        const auto a = held.find(text, 50);
        const auto b = rebuilt.find(text, 50);
        if (a != b) {
            QStringList shown;
            for (const auto &m : a)
                shown << QString::number(m.index);
            shown << QStringLiteral("/");
            for (const auto &m : b)
                shown << QString::number(m.index);
            return QStringLiteral("%1: %2").arg(text, shown.join(QLatin1Char(' ')));
        }
    }
    return QString();
}

// Answers the next person dialog: the name typed into its name box, then "저장".
void savePersonDialogWithName(const QString &name)
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, name] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        auto *nameBox = dialog->findChild<QLineEdit *>(QStringLiteral("nameEdit"));
        nameBox->setText(name);
        auto *save = dialog->findChild<QToolButton *>(QStringLiteral("saveButton"));
        save->click();
        if (dialog->isVisible())
            dialog->reject();
    });
    timer->start();
}

} // namespace

class TestQuickSearchDropDown : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { vexal::testing::prepareWindowTests(); }
    void init() { QVERIFY(vexal::testing::enterTestFolder(m_dir)); }

    void listsMatchingPeopleWhileTyping_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("latinKeys");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("count");
        QTest::newRow("start of the name") << "홍길" << false << kHongEntry << 1;
        QTest::newRow("inside the name") << "길동" << false << kHongEntry << 1;
        QTest::newRow("initials") << "ㅎㄱㄷ" << false << kHongEntry << 1;
        QTest::newRow("mobile digits") << "1234" << true << kHongEntry << 1;
        QTest::newRow("e-mail start") << "hong" << true << kHongEntry << 1;
        QTest::newRow("ten at most, exact name first")
            << "사람1" << false << QStringLiteral("사람1   [없음]   [없음]") << 10;
        QTest::newRow("nobody") << "김철수" << false << QString() << 0;
        QTest::newRow("a space after the text") << "홍길 " << false << kHongEntry << 1;
    }

    void listsMatchingPeopleWhileTyping()
    {
        QFETCH(QString, typed);
        QFETCH(bool, latinKeys);
        QFETCH(QString, first);
        QFETCH(int, count);
        QVERIFY(writeBookWithHongAt(2));
        Window window;
        QVERIFY(window.open());
        if (latinKeys)
            QTest::keyClicks(window.box, typed);
        else
            typeCommitted(window.box, typed);
        QCOMPARE(window.box->text(), typed);
        const QStringList shown = entries(window.list);
        QCOMPARE(shown.size(), count);
        if (count > 0)
            QCOMPARE(shown.first(), first);
        // The focus never leaves the box.
        QCOMPARE(QApplication::focusWidget(), window.box);
    }

    // The syllable still being composed counts as typed, before the box holds any of it.
    void followsTheSyllableBeingComposed()
    {
        QVERIFY(writeBookWithHongAt(2));
        Window window;
        QVERIFY(window.open());
        compose(window.box, QStringLiteral("ㅎ"));
        QCOMPARE(window.box->text(), QString());
        QVERIFY(entries(window.list).contains(kHongEntry));
        // Committed, then the next syllable composed at the cursor: 홍 + ㄱ.
        QInputMethodEvent next(QStringLiteral("ㄱ"), {});
        next.setCommitString(QStringLiteral("홍"));
        QCoreApplication::sendEvent(window.box, &next);
        QCOMPARE(window.box->text(), QStringLiteral("홍"));
        QCOMPARE(entries(window.list), QStringList{kHongEntry});
        // A composition that ends with nothing committed leaves what the box holds.
        compose(window.box, QString());
        QCOMPARE(entries(window.list), QStringList{kHongEntry});
        // A composition matching nobody closes the list; taking it back opens it again.
        compose(window.box, QStringLiteral("ㅋ"));
        QVERIFY(!window.list->isVisible());
        compose(window.box, QString());
        QVERIFY(window.list->isVisible());
        // The window closes with a syllable still being composed: the box commits it as the
        // window is taken down, and nothing may look it up any more.
        compose(window.box, QStringLiteral("ㄱ"));
    }

    // 호 on its way to 홍 already finds 홍길동; committed as it stands, it finds nobody.
    void aSyllableBeingComposedMatchesWhatItCanBecome()
    {
        QVERIFY(writeBookWithHongAt(2));
        Window window;
        QVERIFY(window.open());
        compose(window.box, QStringLiteral("호"));
        QCOMPARE(entries(window.list), QStringList{kHongEntry});
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("호"));
        QCoreApplication::sendEvent(window.box, &commit);
        QCOMPARE(window.box->text(), QStringLiteral("호"));
        QVERIFY(!window.list->isVisible());
    }

    // Down and Enter show the person as a quick search hit does, and select their row when
    // they are on the page on view.
    void downAndEnterShowThePerson_data()
    {
        QTest::addColumn<int>("hongAt");
        QTest::addColumn<int>("selectedRow");
        QTest::newRow("on the page on view") << 2 << 2;
        QTest::newRow("on another page") << 17 << -1;
    }

    void downAndEnterShowThePerson()
    {
        QFETCH(int, hongAt);
        QFETCH(int, selectedRow);
        QVERIFY(writeBookWithHongAt(hongAt));
        MessageRecorder messages;
        Window window;
        QVERIFY(window.open());
        auto *rows = vexal::testing::control<vexal::ui::ListView>(&window.form, "personList");
        QCOMPARE(rows->selectedRow(), -1);
        typeCommitted(window.box, QStringLiteral("ㅎㄱ"));
        QCOMPARE(entries(window.list), QStringList{kHongEntry});
        // Down past the last entry stays there.
        QTest::keyClick(window.box, Qt::Key_Down);
        QTest::keyClick(window.box, Qt::Key_Down);
        QCOMPARE(window.list->currentRow(), 0);
        QTest::keyClick(window.box, Qt::Key_Return);
        QVERIFY2(messages.shown().isEmpty(), qPrintable(vexal::ui::describe(messages.last())));
        QCOMPARE(window.detail("detailName"), QStringLiteral("홍길동"));
        QCOMPARE(window.detail("detailHandPhone"), QStringLiteral("010-1234-5678"));
        QCOMPARE(window.detail("detailEmail"), QStringLiteral("hong@example.com"));
        QCOMPARE(rows->selectedRow(), selectedRow);
        QCOMPARE(window.form.book().pageIndex(), 0);
        QVERIFY(!window.list->isVisible());
        QCOMPARE(window.box->text(), QStringLiteral("ㅎㄱ"));
        QCOMPARE(QApplication::focusWidget(), window.box);
        QCOMPARE(window.form.enterSound()->playCount(), 1);
    }

    // Enter with no entry chosen is the quick search as it always was: the exact whole name.
    void enterWithoutAChoiceSearchesTheWholeName()
    {
        QVERIFY(writeBookWithHongAt(2));
        MessageRecorder messages;
        Window window;
        QVERIFY(window.open());
        typeCommitted(window.box, QStringLiteral("홍길"));
        QVERIFY(window.list->isVisible());
        // Up from the first entry chooses none again.
        QTest::keyClick(window.box, Qt::Key_Down);
        QTest::keyClick(window.box, Qt::Key_Up);
        QTest::keyClick(window.box, Qt::Key_Return);
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().at(0).text, QStringLiteral("검색하신 이름이 없습니다."));
        QCOMPARE(messages.shown().at(0).title, QStringLiteral("검색 보고"));
        QVERIFY(!window.list->isVisible());
        QCOMPARE(window.detail("detailName"), QString());

        messages.clear();
        window.box->setFocus();
        typeCommitted(window.box, QStringLiteral("동"));
        QVERIFY(window.list->isVisible());
        QTest::keyClick(window.box, Qt::Key_Return);
        QVERIFY(messages.shown().isEmpty());
        QCOMPARE(window.detail("detailName"), QStringLiteral("홍길동"));
    }

    // Esc closes the list and nothing else; clearing the box closes it too.
    void escapeAndClearingClose()
    {
        QVERIFY(writeBookWithHongAt(2));
        MessageRecorder messages;
        Window window;
        QVERIFY(window.open());
        typeCommitted(window.box, QStringLiteral("홍"));
        QVERIFY(window.list->isVisible());
        QTest::keyClick(window.box, Qt::Key_Escape);
        QVERIFY(!window.list->isVisible());
        QVERIFY(window.form.isVisible());
        QCOMPARE(window.box->text(), QStringLiteral("홍"));
        QCOMPARE(QApplication::focusWidget(), window.box);
        // Typing on opens it again; a click into the box empties the box and closes it.
        typeCommitted(window.box, QStringLiteral("길"));
        QVERIFY(window.list->isVisible());
        QTest::mouseClick(window.box, Qt::LeftButton);
        QCOMPARE(window.box->text(), QString());
        QVERIFY(!window.list->isVisible());
        QVERIFY(messages.shown().isEmpty());
    }

    // A click on an entry shows that person; the box keeps the focus, a pending syllable is
    // committed into it and the list it showed stays as it was until the click is taken.
    void clickingAnEntryShowsThePerson()
    {
        QVERIFY(writeBookWithHongAt(2));
        MessageRecorder messages;
        Window window;
        QVERIFY(window.open());
        window.box->insert(QStringLiteral("홍길"));
        compose(window.box, QStringLiteral("동"));
        QCOMPARE(entries(window.list), QStringList{kHongEntry});
        const QRect entry = window.list->visualItemRect(window.list->item(0));
        QTest::mouseClick(window.list->viewport(), Qt::LeftButton, {}, entry.center());
        QVERIFY(messages.shown().isEmpty());
        QCOMPARE(window.detail("detailName"), QStringLiteral("홍길동"));
        QCOMPARE(window.box->text(), QStringLiteral("홍길동"));
        QVERIFY(!window.list->isVisible());
        QCOMPARE(QApplication::focusWidget(), window.box);
    }

    // The entries stand in columns, each after the widest text of the one before, whatever the
    // length of the names; the entry under the pointer is the chosen one, and Enter takes it.
    // The list hangs from the box's edge.
    void entriesInColumnsChosenUnderThePointer()
    {
        QVERIFY(vexal::testing::writeFile(
            kBook,
            vexal::testing::bytesOf(person(QStringLiteral("홍길동"), QStringLiteral("010-1234-5678"),
                                           QStringLiteral("hong@example.com")))
                + vexal::testing::bytesOf(person(QStringLiteral("남궁민수"), QStringLiteral("010-987-6543"),
                                                 QStringLiteral("namgung@example.com")))));
        MessageRecorder messages;
        Window window;
        QVERIFY(window.open());
        QTest::keyClicks(window.box, QStringLiteral("010"));
        QCOMPARE(entries(window.list),
                 (QStringList{kHongEntry, QStringLiteral("남궁민수   010-987-6543   namgung@example.com")}));
        const auto *dropDown = window.box->findChild<vexal::ui::TypingDropDown *>();
        QVERIFY(dropDown);
        const QList<int> starts = dropDown->columnStarts();
        QCOMPARE(starts.size(), 3);
        const QFontMetrics metrics(window.list->font());
        QVERIFY(starts.at(1) > starts.at(0) + metrics.horizontalAdvance(QStringLiteral("남궁민수")));
        QVERIFY(starts.at(2) > starts.at(1) + metrics.horizontalAdvance(QStringLiteral("010-1234-5678")));
        QVERIFY(window.list->width()
                >= starts.at(2) + metrics.horizontalAdvance(QStringLiteral("namgung@example.com")));

        const QPoint boxCorner = window.box->mapTo(&window.form, QPoint(0, window.box->height()));
        const QRect placed = window.list->geometry();
        QCOMPARE(placed.top(), boxCorner.y());
        QVERIFY2(placed.left() == boxCorner.x() || placed.right() == boxCorner.x() + window.box->width() - 1,
                 qPrintable(QStringLiteral("list %1..%2, box from %3 wide %4")
                                .arg(placed.left())
                                .arg(placed.right())
                                .arg(boxCorner.x())
                                .arg(window.box->width())));

        const QPoint second = window.list->visualItemRect(window.list->item(1)).center();
        QMouseEvent move(QEvent::MouseMove, second, window.list->viewport()->mapToGlobal(second),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(window.list->viewport(), &move);
        QCOMPARE(dropDown->currentRow(), 1);
        QVERIFY(window.list->item(1)->isSelected());
        QTest::keyClick(window.box, Qt::Key_Return);
        QVERIFY(messages.shown().isEmpty());
        QCOMPARE(window.detail("detailName"), QStringLiteral("남궁민수"));
    }

    // The list and its entries are read by a screen reader; it never takes the focus.
    void screenReaderReadsTheList()
    {
        QVERIFY(writeBookWithHongAt(2));
        Window window;
        QVERIFY(window.open());
        typeCommitted(window.box, QStringLiteral("ㅎㄱㄷ"));
        QCOMPARE(window.list->accessibleName(), QStringLiteral("검색 후보"));
        QCOMPARE(window.list->focusPolicy(), Qt::NoFocus);
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(window.list);
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->text(QAccessible::Name), QStringLiteral("검색 후보"));
        QCOMPARE(list->childCount(), 1);
        QCOMPARE(list->child(0)->text(QAccessible::Name), kHongEntry);
        QCOMPARE(QApplication::focusWidget(), window.box);
    }

    // The window's short-cuts work from the box while the list is open: the syllable being
    // composed is committed first, and the dialog that opens takes the list away.
    void windowShortcutsWorkWithTheListOpen_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << "addPersonDialog";
        QTest::newRow("Ctrl+U") << int(Qt::Key_U) << "editPersonDialog";
    }

    void windowShortcutsWorkWithTheListOpen()
    {
        QFETCH(int, key);
        QFETCH(QString, dialog);
        QVERIFY(writeBookWithHongAt(2));
        MessageRecorder messages;
        Window window;
        QVERIFY(window.open());
        vexal::testing::control<vexal::ui::ListView>(&window.form, "personList")->setSelectedRow(0);
        window.box->insert(QStringLiteral("홍길"));
        compose(window.box, QStringLiteral("동"));
        QVERIFY(window.list->isVisible());
        QString opened;
        bool listOpenMeanwhile = true;
        QTimer::singleShot(50, [&] {
            if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                opened = modal->objectName();
                listOpenMeanwhile = window.list->isVisible();
                modal->reject();
            }
        });
        QTest::keyClick(window.box, Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(opened, dialog);
        QVERIFY(!listOpenMeanwhile);
        QCOMPARE(window.box->text(), QStringLiteral("홍길동"));
        QVERIFY(messages.shown().isEmpty());
    }

    // After every writer the main window runs, its index is what a fresh count of the file
    // builds, so that the drop-down never names the wrong person.
    void indexFollowsEveryWriter_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<bool>("direct");
        for (const bool direct : {true, false}) {
            const char *how = direct ? "direct" : "window";
            for (const char *writer : {"add", "edit", "delete", "sort", "import", "restore"})
                QTest::addRow("%s, %s", writer, how) << QString::fromLatin1(writer) << direct;
        }
    }

    void indexFollowsEveryWriter()
    {
        QFETCH(QString, writer);
        QFETCH(bool, direct);
        QVERIFY(vexal::testing::writeFile(QStringLiteral("VexalSet.ini"),
                                          direct ? "[SETUP]\r\nProcessWindow=1\r\n"
                                                 : "[SETUP]\r\nProcessWindow=0\r\n"));
        const QStringList names{QStringLiteral("홍길동"), QStringLiteral("사람3"),  QStringLiteral("김민수"),
                                QStringLiteral("사람1"),  QStringLiteral("가나다"), QStringLiteral("사람2"),
                                QStringLiteral("kim"),    QStringLiteral("이영희")};
        QVERIFY(vexal::testing::writeFile(kBook, vexal::testing::bookFrom(int(names.size()), [&](int i) {
                                              return person(names.at(i),
                                                            QStringLiteral("010-%1").arg(1000 + i),
                                                            QStringLiteral("p%1@example.com").arg(i));
                                          })));
        MessageRecorder messages;
        vexal::ui::FileDialogRecorder files;
        TestMainWindow form;
        QCOMPARE(indexDifference(form), QString());
        QCOMPARE(form.personFinder().index().size(), qint64(names.size()));
        auto *rows = vexal::testing::control<vexal::ui::ListView>(&form, "personList");

        if (writer == QLatin1String("add")) {
            savePersonDialogWithName(QStringLiteral("김철수"));
            form.addPerson();
        } else if (writer == QLatin1String("edit")) {
            rows->setSelectedRow(2);
            savePersonDialogWithName(QStringLiteral("사람9"));
            form.editPerson();
        } else if (writer == QLatin1String("delete")) {
            rows->setSelectedRow(1);
            messages.queueAnswer(vexal::ui::Answer::Yes);
            form.deletePerson();
        } else if (writer == QLatin1String("sort")) {
            form.sortByName();
        } else if (writer == QLatin1String("import")) {
            QVERIFY(vexal::testing::writeFile(
                QStringLiteral("friends.vcf"),
                QStringLiteral(
                    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:김영수\r\nTEL;TYPE=CELL:010-5555-6666\r\nEND:VCARD\r\n")
                    .toUtf8()));
            files.queueFileName(QDir::current().filePath(QStringLiteral("friends.vcf")));
            form.importVCard();
        } else if (writer == QLatin1String("restore")) {
            // A restore puts another file in place and loads the list as at start-up.
            QVERIFY(vexal::testing::writePeople(kBook, 5));
            form.loadList();
        }
        QCOMPARE(indexDifference(form), QString());
        QCOMPARE(form.personFinder().index().size(), qint64(form.book().recordCount()));
        const qint64 expected = writer == QLatin1String("add") || writer == QLatin1String("import")
            ? names.size() + 1
            : writer == QLatin1String("delete")  ? names.size() - 1
            : writer == QLatin1String("restore") ? 5
                                                 : names.size();
        QCOMPARE(form.personFinder().index().size(), expected);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestQuickSearchDropDown)
#include "tst_quicksearchdropdown.moc"
