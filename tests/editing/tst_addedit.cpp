// Drives the real add and edit dialogs headless, in a temporary working folder, against a
// real main window: typing, the save button, the boxes they show and the DBZ file they leave.

#include "TestBook.h"
#include "WindowTest.h"
#include "editing/AddPersonDialog.h"
#include "editing/EditPersonDialog.h"
#include "editing/UpdatePerson.h"
#include "io/Clock.h"
#include "main/MainWindow.h"
#include "store/Messages.h"
#include "store/PersonRecord.h"
#include "store/RecordBuilder.h"
#include "ui/FlatControls.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using vexal::editing::AddPersonDialog;
using vexal::editing::EditPersonDialog;
using vexal::editing::PersonDialog;
using vexal::main::MainWindow;
using vexal::store::Field;
using vexal::store::PersonRecord;
using vexal::testing::control;
using vexal::ui::Buttons;
using vexal::ui::Icon;
using vexal::ui::MessageRecorder;
using vexal::ui::ShownMessage;
namespace testing = vexal::testing;
namespace store = vexal::store;

// Lets Field be the type of a test data column: storesTypedInputs passes one through addColumn and
// QFETCH, which handle values by metatype. The macro specialises a template in the global
// namespace, so it stands outside the namespaces below and spells the type in full.
Q_DECLARE_METATYPE(vexal::store::Field)

namespace {

// A relative name, so it means the file in the current working folder. init() has to enter the
// test folder before anything reads or writes it.
const QString kDbz = QStringLiteral("Vexal.DBZ");
// The moment init() sets the clock to, and in kSaveStamp the same moment as the store writes it:
// numbers without leading zeros and a blank at the end. Change both together, and the Date text in
// addsInFront, which spells the stamp out again.
const QDateTime kSaveTime(QDate(2001, 1, 1), QTime(0, 0, 0));
const QString kSaveStamp = QStringLiteral("2001년 1월 1일 0시 0분 0초 ");

// Types text as key presses carrying the characters (QTest::keyClicks only knows Latin-1).
void typeText(QWidget *widget, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
        i += length - 1;
    }
}

// Ends the composition of an input method with `text`, as a Korean input method does when a
// syllable is done.
void commitText(QWidget *widget, const QString &text)
{
    // A default event has an empty preedit string, so this ends a composition and inserts the text
    // in one step. sendEvent delivers it directly; the input has handled it when commitText
    // returns.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(widget, &event);
}

void clickSave(QWidget *form)
{
    // A real mouse click, so the button's own handling and its focus behaviour are part of the
    // test. The click is delivered synchronously: callers may look at the file, the dialog and the
    // recorded messages right after it.
    QTest::mouseClick(control<QWidget>(form, "saveButton"), Qt::LeftButton);
}

QString stored(const QByteArray &file, int index, Field field)
{
    // Index 0 is the record at the front of the file, where both add and edit put what they save.
    // Taking the bytes rather than the file name lets a test read once and check many fields of
    // the same state.
    return store::fieldText(testing::recordFrom(file, index), field);
}

QByteArray fileBytes()
{
    // Reads the disk anew on each call, so a comparison with bytes kept from before the save shows
    // what the save did.
    return testing::readFile(kDbz);
}

// A record with every field filled in, as if added earlier.
PersonRecord fullRecord(const QString &name, const QString &postalCode = QStringLiteral("135-080"))
{
    store::PersonInput in;
    in.Name = name;
    in.Age = QStringLiteral("42");
    in.Phone = QStringLiteral("02-123-4567");
    in.HandPhone = QStringLiteral("011-234-5678");
    in.Email = QStringLiteral("hong@example.co.kr");
    in.Sex = QStringLiteral("여자");
    in.San = QStringLiteral("서울");
    in.NickName = QStringLiteral("[없음]");
    in.Job = QStringLiteral("의사");
    in.Birth = QStringLiteral("1970년01월02일");
    in.Url = QStringLiteral("[없음]");
    in.Zumin = QStringLiteral("700102-2345678");
    in.BloodType = QStringLiteral("AB");
    in.Hobby = QStringLiteral("[빠짐]");
    in.ZipCode = postalCode;
    in.Address = QStringLiteral("서울특별시 강남구 역삼동 123-45");
    in.Cars = QStringLiteral("있다");
    in.ResPect = QStringLiteral("세종대왕");
    in.Memo = QStringLiteral("첫 줄\r\n둘째 줄");
    return store::buildPersonRecord(in, testing::fixedTime()).record;
}

// Blank sex and car, empty memo: what a record written by another program may hold.
PersonRecord sparseRecord(const QString &name)
{
    store::PersonInput in = store::untouchedInput();
    in.Name = name;
    in.Sex.clear();
    in.Cars.clear();
    return store::buildPersonRecord(in, testing::fixedTime()).record;
}

// Values a script or an import may store that the lists and the birthday's mask do not offer.
PersonRecord foreignValuesRecord(const QString &name)
{
    store::PersonInput in = store::untouchedInput();
    in.Name = name;
    in.Sex = QStringLiteral("남");
    in.Cars = QStringLiteral("유");
    in.Birth = QStringLiteral("1965-05-05");
    return store::buildPersonRecord(in, testing::fixedTime()).record;
}

// The add dialog, or the edit dialog of the person at `position`, over the test window.
std::unique_ptr<PersonDialog> openPersonDialog(vexal::testing::TestMainWindow &main, bool edit,
                                               qint64 position)
{
    if (edit)
        return std::make_unique<EditPersonDialog>(main.book(), main.theme(), position, &main);
    return std::make_unique<AddPersonDialog>(main.book(), main.theme(), &main);
}

// The dialog and its buttons stand wholly on the screen (the headless one is 800 × 600), the
// memo above the buttons.
bool wholeOnScreen(const PersonDialog &dialog)
{
    const QRect screen = dialog.screen()->availableGeometry();
    const QWidget *panel = dialog.findChild<QWidget *>(QStringLiteral("buttonPanel"));
    const QWidget *memo = dialog.findChild<QWidget *>(QStringLiteral("memoEdit"));
    const bool whole = screen.contains(dialog.frameGeometry())
        && panel->geometry().bottom() == dialog.height() - 1
        && memo->geometry().bottom() < panel->geometry().top();
    if (!whole)
        qWarning() << "screen" << screen << "dialog" << dialog.frameGeometry() << "memo" << memo->geometry()
                   << "buttons" << panel->geometry();
    return whole;
}

// The rows of a test run in both dialogs.
void addAndEditRows()
{
    // Test functions using these rows must fetch a bool named exactly "edit", since QFETCH looks a
    // column up by its name.
    QTest::addColumn<bool>("edit");
    QTest::newRow("add") << false;
    QTest::newRow("edit") << true;
}

} // namespace

// The add dialog over a main window on an empty book, shown and active, its saves shown in
// the window.
struct ActiveAddDialog {
    bool written = vexal::testing::writeFile(kDbz, QByteArray());
    MessageRecorder messages;
    vexal::testing::TestMainWindow main;
    AddPersonDialog dialog{main.book(), main.theme(), &main};
    bool active = false;

    ActiveAddDialog()
    {
        QObject::connect(&dialog, &PersonDialog::bookChanged, &main, &MainWindow::refresh);
        dialog.show();
        active = written && QTest::qWaitForWindowActive(&dialog);
    }
};

class TestAddEdit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { testing::prepareWindowTests(); }

    void init()
    {
        // Runs before every data row. If the folder cannot be entered, QVERIFY fails init() and Qt
        // Test does not run the row, so no row writes its DBZ file into some other folder.
        QVERIFY(testing::enterTestFolder(m_dir));
        // With the clock fixed, the time stamp of a saved record is known in advance and can be
        // compared with kSaveStamp.
        vexal::io::Clock::setFixed(kSaveTime);
    }

    // Qt Test calls this after a failed row too. The null QDateTime takes the place of kSaveTime,
    // so the fixed time does not last beyond the row.
    void cleanup() { vexal::io::Clock::setFixed(QDateTime()); }

    // Adding with only the name typed: the new record first with the placeholders of every
    // untouched input, the old records behind it byte for byte.
    void addsInFront_data()
    {
        QTest::addColumn<int>("oldCount");
        QTest::newRow("empty file") << 0;
        QTest::newRow("three records") << 3;
    }
    void addsInFront()
    {
        QFETCH(int, oldCount);
        const QByteArray old = testing::numberedBook(oldCount);
        QVERIFY(testing::writeFile(kDbz, old));
        MessageRecorder messages;
        vexal::testing::TestMainWindow main;
        AddPersonDialog dialog(main.book(), main.theme(), &main);
        QObject::connect(&dialog, &vexal::editing::PersonDialog::bookChanged, &main,
                         &vexal::main::MainWindow::refresh);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("뮤렌 추가"));

        QTest::keyClicks(control<QWidget>(&dialog, "nameEdit"), QStringLiteral("Kim"));
        clickSave(&dialog);

        QVERIFY2(messages.shown().isEmpty(), qPrintable(vexal::ui::describe(messages.last())));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const QByteArray file = fileBytes();
        QCOMPARE(file.size(), (oldCount + 1) * store::kRecordSize);
        QCOMPARE(file.mid(store::kRecordSize), old);
        QCOMPARE(main.book().store().recordCount(), oldCount + 1);
        QVERIFY(!QFile::exists(QStringLiteral("Temporary.tmp")));

        const struct {
            Field field;
            const char *text;
        } expected[] = {
            {Field::Name, "Kim"},
            {Field::Phone, ""},
            {Field::Email, "[없음]"},
            {Field::San, ""},
            {Field::Job, ""},
            {Field::Url, "[없음]"},
            {Field::Zumin, "000000-0000000"},
            {Field::Hobby, "[빠짐]"},
            {Field::Address, "[빠짐]"},
            {Field::Cars, "없다"},
            {Field::Age, ""},
            {Field::HandPhone, "[없음]"},
            {Field::Sex, "남자"},
            {Field::NickName, "[없음]"},
            {Field::Birth, "    년  월  일"},
            {Field::BloodType, "?"},
            {Field::ZipCode, "000-000"},
            {Field::ResPect, "[빠짐]"},
            {Field::Memo, ""},
            {Field::Date, "2001년 1월 1일 0시 0분 0초 "},
        };
        for (const auto &e : expected)
            QCOMPARE(stored(file, 0, e.field), QString::fromUtf8(e.text));
    }

    // Typed with a Korean input method, the last syllable is still being composed when "저장"
    // (a button that never takes the focus) is clicked: it is stored all the same.
    void saveCommitsTheSyllableBeingComposed_data() { addAndEditRows(); }
    void saveCommitsTheSyllableBeingComposed()
    {
        QFETCH(bool, edit);
        QVERIFY(testing::writeFile(kDbz, testing::numberedBook(edit ? 2 : 0)));
        MessageRecorder messages;
        vexal::testing::TestMainWindow main;
        const std::unique_ptr<PersonDialog> dialog = openPersonDialog(main, edit, 1);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        auto *name = control<QLineEdit>(dialog.get(), "nameEdit");
        name->setFocus();
        name->clear();
        name->insert(QStringLiteral("홍길"));
        QInputMethodEvent composing(QStringLiteral("동"), {}); // 2-set keys "ehd"
        QCoreApplication::sendEvent(name, &composing);
        QCOMPARE(name->text(), QStringLiteral("홍길"));
        clickSave(dialog.get());
        QVERIFY2(messages.shown().isEmpty(), qPrintable(vexal::ui::describe(messages.last())));
        QCOMPARE(stored(fileBytes(), 0, Field::Name), QStringLiteral("홍길동"));
    }

    // Each input typed into the dialog and stored by its rule: thresholds in CP949 bytes,
    // the masks with their literals, the memo's line breaks as CR LF.
    void storesTypedInputs_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Field>("field");
        QTest::addColumn<QString>("expected");
        const QString none = QStringLiteral("[없음]");
        const QString missing = QStringLiteral("[빠짐]");
        QTest::newRow("e-mail 9 bytes") << "emailEdit"
                                        << "a@b.co.kr" << Field::Email << none;
        QTest::newRow("e-mail 10 bytes") << "emailEdit"
                                         << "ab@c.co.kr" << Field::Email << "ab@c.co.kr";
        QTest::newRow("home page 9 bytes") << "homePageEdit"
                                           << "www.a.com" << Field::Url << none;
        QTest::newRow("home page 10 bytes") << "homePageEdit"
                                            << "www.ab.com" << Field::Url << "www.ab.com";
        QTest::newRow("mobile 9 bytes") << "mobileEdit"
                                        << "011123456" << Field::HandPhone << none;
        QTest::newRow("mobile 10 bytes") << "mobileEdit"
                                         << "0111234567" << Field::HandPhone << "0111234567";
        QTest::newRow("nickname 1 letter") << "nicknameEdit"
                                           << "a" << Field::NickName << none;
        QTest::newRow("nickname 1 syllable") << "nicknameEdit"
                                             << "별" << Field::NickName << "별";
        QTest::newRow("hobby 1 syllable") << "hobbyEdit"
                                          << "낚" << Field::Hobby << missing;
        QTest::newRow("hobby 2 syllables") << "hobbyEdit"
                                           << "낚시" << Field::Hobby << "낚시";
        QTest::newRow("address 19 bytes") << "addressEdit"
                                          << "서울시 강남구 역삼1" << Field::Address << missing;
        QTest::newRow("address 20 bytes")
            << "addressEdit"
            << "서울시 강남구 역삼12" << Field::Address << "서울시 강남구 역삼12";
        QTest::newRow("respected 3 bytes") << "respectedPersonEdit"
                                           << "abc" << Field::ResPect << missing;
        QTest::newRow("respected 4 bytes") << "respectedPersonEdit"
                                           << "세종" << Field::ResPect << "세종";
        QTest::newRow("blood type one letter") << "bloodTypeEdit"
                                               << "O" << Field::BloodType << "O";
        QTest::newRow("phone as typed") << "phoneEdit"
                                        << "02 1" << Field::Phone << "02 1";
        QTest::newRow("age") << "ageEdit"
                             << "7" << Field::Age << "7";
        QTest::newRow("birthday") << "birthdayEdit"
                                  << "20010203" << Field::Birth << "2001년02월03일";
        QTest::newRow("resident number partly typed") << "residentNumberEdit"
                                                      << "123456" << Field::Zumin << "123456-       ";
        QTest::newRow("postal code, six digits") << "postalCodeEdit"
                                                 << "135080" << Field::ZipCode << "135-080";
        QTest::newRow("postal code, former form") << "postalCodeEdit"
                                                  << "135-080" << Field::ZipCode << "135-080";
        QTest::newRow("postal code, five digits") << "postalCodeEdit"
                                                  << "06236" << Field::ZipCode << "06236";
        QTest::newRow("postal code, letters refused") << "postalCodeEdit"
                                                      << "06a23-6" << Field::ZipCode << "06236";
        QTest::newRow("memo lines") << "memoEdit"
                                    << "a\nb\n"
                                    << Field::Memo << "a\r\nb\r\n";
    }
    void storesTypedInputs()
    {
        QFETCH(QString, control);
        QFETCH(QString, typed);
        QFETCH(Field, field);
        QFETCH(QString, expected);
        QVERIFY(testing::writeFile(kDbz, QByteArray()));
        MessageRecorder messages;
        vexal::testing::TestMainWindow main;
        AddPersonDialog dialog(main.book(), main.theme(), &main);
        QObject::connect(&dialog, &vexal::editing::PersonDialog::bookChanged, &main,
                         &vexal::main::MainWindow::refresh);
        dialog.show();
        QTest::keyClicks(::control<QWidget>(&dialog, "nameEdit"), QStringLiteral("Lee"));
        QWidget *input = ::control<QWidget>(&dialog, control.toLatin1().constData());
        QVERIFY(input);
        QTest::keyClick(input, Qt::Key_Home);
        const QStringList lines = typed.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(input, Qt::Key_Return);
            typeText(input, lines.at(i));
        }
        clickSave(&dialog);
        QVERIFY2(messages.shown().isEmpty(), qPrintable(vexal::ui::describe(messages.last())));
        QCOMPARE(stored(fileBytes(), 0, field), expected);
    }

    // Refused names leave the file and the dialog as they were and no temporary file; a name
    // of blanks and one differing only in letter case are new names.
    void refusesEmptyAndKnownNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::newRow("empty") << "" << store::kNoNameText << QStringLiteral("에러 발생");
        QTest::newRow("known") << "P1" << store::kKnownNameText << QStringLiteral("에러 보고");
        QTest::newRow("blanks") << " " << QString() << QString();
        QTest::newRow("other letter case") << "p1" << QString() << QString();
    }
    void refusesEmptyAndKnownNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        const QByteArray old = testing::numberedBook(2);
        QVERIFY(testing::writeFile(kDbz, old));
        MessageRecorder messages;
        vexal::testing::TestMainWindow main;
        AddPersonDialog dialog(main.book(), main.theme(), &main);
        QObject::connect(&dialog, &vexal::editing::PersonDialog::bookChanged, &main,
                         &vexal::main::MainWindow::refresh);
        dialog.show();
        QTest::keyClicks(control<QWidget>(&dialog, "nameEdit"), name);
        clickSave(&dialog);

        QVERIFY(!QFile::exists(QStringLiteral("Temporary.tmp")));
        if (text.isEmpty()) {
            QVERIFY(messages.shown().isEmpty());
            QVERIFY(!dialog.isVisible());
            QCOMPARE(stored(fileBytes(), 0, Field::Name), name);
            QCOMPARE(fileBytes().mid(store::kRecordSize), old);
            return;
        }
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last(), (ShownMessage{caption, text, Icon::Warning, Buttons::Ok}));
        QVERIFY(dialog.isVisible());
        QCOMPARE(fileBytes(), old);
        QCOMPARE(control<QLineEdit>(&dialog, "nameEdit")->text(), name);
    }

    // The edit dialog loads the record the main window's position rule names and saves it in
    // front; the records before it move down one, the ones behind it stay.
    void editsRecordAtPosition_data()
    {
        QTest::addColumn<int>("pageIndex");
        QTest::addColumn<int>("row");
        QTest::newRow("first record") << 0 << 0;
        QTest::newRow("page 2 row 2") << 1 << 2;
        QTest::newRow("last record") << 1 << 4;
    }
    void editsRecordAtPosition()
    {
        QFETCH(int, pageIndex);
        QFETCH(int, row);
        const int count = 20;
        const QByteArray old = testing::numberedBook(count);
        QVERIFY(testing::writeFile(kDbz, old));
        MessageRecorder messages;
        vexal::testing::TestMainWindow main;
        QCOMPARE(main.book().pageSize(), 15);
        main.book().setPageIndex(pageIndex);
        const qint64 position = qint64(main.book().pageIndex()) * main.book().pageSize() + row;
        EditPersonDialog dialog(main.book(), main.theme(), position, &main);
        QObject::connect(&dialog, &vexal::editing::PersonDialog::bookChanged, &main,
                         &vexal::main::MainWindow::refresh);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("데이타 수정"));
        auto *name = control<QLineEdit>(&dialog, "nameEdit");
        QCOMPARE(name->text(), QStringLiteral("P%1").arg(position));
        name->selectAll();
        typeText(name, QStringLiteral("홍길동"));
        clickSave(&dialog);

        QVERIFY2(messages.shown().isEmpty(), qPrintable(vexal::ui::describe(messages.last())));
        QVERIFY(!dialog.isVisible());
        const QByteArray file = fileBytes();
        const int size = store::kRecordSize;
        QCOMPARE(file.size(), count * size);
        QCOMPARE(stored(file, 0, Field::Name), QStringLiteral("홍길동"));
        QCOMPARE(stored(file, 0, Field::Date), kSaveStamp);
        QCOMPARE(file.mid(size, position * size), old.left(position * size));
        QCOMPARE(file.mid((position + 1) * size), old.mid((position + 1) * size));
        QCOMPARE(main.book().store().recordCount(), count);
        QVERIFY(!QFile::exists(QStringLiteral("TempUpdate.tmp")));
    }

    // Saving without a change stores the same texts again, placeholders and the memo included,
    // byte for byte; only the time stamp is new. The drop-down lists stand on the stored item,
    // or on none.
    void editWithoutChanges_data()
    {
        QTest::addColumn<int>("kind"); // 0 every field, 1 sparse, 2 values the inputs do not offer
        QTest::addColumn<int>("sexIndex");
        QTest::addColumn<int>("carIndex");
        QTest::addColumn<QString>("memoShown");
        QTest::addColumn<QString>("postalCode");
        QTest::newRow("every field") << 0 << 1 << 0 << QStringLiteral("첫 줄\n둘째 줄") << "135-080";
        QTest::newRow("five-digit postal code") << 0 << 1 << 0 << QStringLiteral("첫 줄\n둘째 줄") << "06236";
        QTest::newRow("blank lists, empty memo") << 1 << -1 << -1 << QString() << "";
        // An extra item after the two the lists offer; the birthday keeps its dashes.
        QTest::newRow("values the lists and the mask do not offer") << 2 << 2 << 2 << QString() << "";
    }
    void editWithoutChanges()
    {
        QFETCH(int, kind);
        QFETCH(int, sexIndex);
        QFETCH(int, carIndex);
        QFETCH(QString, memoShown);
        QFETCH(QString, postalCode);
        const QString name = QStringLiteral("가");
        const PersonRecord edited = kind == 0 ? fullRecord(name, postalCode)
            : kind == 1                       ? sparseRecord(name)
                                              : foreignValuesRecord(name);
        const QByteArray old = testing::bookOf({QStringLiteral("A"), QStringLiteral("B")})
            + testing::bytesOf(edited) + testing::bookOf({QStringLiteral("C")});
        QVERIFY(testing::writeFile(kDbz, old));
        MessageRecorder messages;
        vexal::testing::TestMainWindow main;
        EditPersonDialog dialog(main.book(), main.theme(), 2, &main);
        QObject::connect(&dialog, &vexal::editing::PersonDialog::bookChanged, &main,
                         &vexal::main::MainWindow::refresh);
        dialog.show();
        QVERIFY(dialog.recordLoaded());
        QCOMPARE(control<QComboBox>(&dialog, "sexBox")->currentIndex(), sexIndex);
        QCOMPARE(control<QComboBox>(&dialog, "carBox")->currentIndex(), carIndex);
        QCOMPARE(control<QPlainTextEdit>(&dialog, "memoEdit")->toPlainText(), memoShown);
        clickSave(&dialog);

        QVERIFY2(messages.shown().isEmpty(), qPrintable(vexal::ui::describe(messages.last())));
        const QByteArray file = fileBytes();
        QCOMPARE(file.size(), old.size());
        for (const store::FieldInfo &info : store::fieldTable()) {
            const QString now = stored(file, 0, info.field);
            const QString before = store::fieldText(edited, info.field);
            if (info.field == Field::Date)
                QCOMPARE(now, kSaveStamp);
            else
                QCOMPARE(now, before);
        }
        QCOMPARE(file.mid(store::kRecordSize, 2 * store::kRecordSize), old.left(2 * store::kRecordSize));
        QCOMPARE(file.mid(3 * store::kRecordSize), old.mid(3 * store::kRecordSize));
    }

    // Every way text goes into an input keeps it within its field's bytes, cutting what goes
    // beyond off the new text without splitting a character.
    void inputsKeepToTheirBytes_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("after");
        QTest::newRow("name: Hangul typed") << "nameEdit"
                                            << "" << 0 << "keys"
                                            << "가나다라마바"
                                            << "가나다라마";
        QTest::newRow("name: full, letter typed") << "nameEdit"
                                                  << "가나다라마" << 5 << "keys"
                                                  << "a"
                                                  << "가나다라마";
        QTest::newRow("name: odd byte left") << "nameEdit"
                                             << "abc" << 3 << "keys"
                                             << "가나다라"
                                             << "abc가나다";
        QTest::newRow("name: typed in front") << "nameEdit"
                                              << "가나다라" << 0 << "keys"
                                              << "마바"
                                              << "마가나다라";
        QTest::newRow("name: input method") << "nameEdit"
                                            << "가나다" << 3 << "ime"
                                            << "라마바"
                                            << "가나다라마";
        QTest::newRow("age: syllable and digit") << "ageEdit"
                                                 << "" << 0 << "keys"
                                                 << "가나1"
                                                 << "가1";
        QTest::newRow("respected: pasted") << "respectedPersonEdit"
                                           << "" << 0 << "paste"
                                           << "홍길동홍길동"
                                           << "홍길동홍길";
        QTest::newRow("blood type: pasted") << "bloodTypeEdit"
                                            << "" << 0 << "paste"
                                            << "형A"
                                            << "형";
    }
    void inputsKeepToTheirBytes()
    {
        QFETCH(QString, control);
        QFETCH(QString, before);
        QFETCH(int, cursor);
        QFETCH(QString, how);
        QFETCH(QString, text);
        QFETCH(QString, after);
        QVERIFY(testing::writeFile(kDbz, QByteArray()));
        MessageRecorder messages;
        vexal::testing::TestMainWindow main;
        AddPersonDialog dialog(main.book(), main.theme(), &main);
        QObject::connect(&dialog, &vexal::editing::PersonDialog::bookChanged, &main,
                         &vexal::main::MainWindow::refresh);
        dialog.show();
        auto *edit = ::control<QLineEdit>(&dialog, control.toLatin1().constData());
        QVERIFY(edit);
        edit->setText(before);
        edit->setCursorPosition(cursor);
        if (how == QLatin1String("keys"))
            typeText(edit, text);
        else if (how == QLatin1String("ime"))
            commitText(edit, text);
        else
            edit->insert(text); // what a paste puts in
        QCOMPARE(edit->text(), after);
    }

    // Every line input reaches its own limit in CP949 bytes and no more, typed or pasted: Latin
    // letters (one byte), Hangul (two, never split) and both after one Latin letter. The limits
    // are written out here, not taken from the dialog, so a changed limit is seen.
    void everyInputKeepsToItsLimit_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("after");
        const std::pair<const char *, int> limits[] = {
            {"nameEdit", 10},
            {"ageEdit", 3},
            {"phoneEdit", 20},
            {"mobileEdit", 20},
            {"emailEdit", 50},
            {"livesInEdit", 20},
            {"nicknameEdit", 20},
            {"jobEdit", 20},
            {"homePageEdit", 60},
            {"bloodTypeEdit", 2},
            {"hobbyEdit", 40},
            {"addressEdit", 100},
            {"respectedPersonEdit", 10},
        };
        const QString hangul = QStringLiteral("가");
        for (const auto &[name, bytes] : limits) {
            const struct {
                const char *what;
                QString text;  // one byte or one character over the limit
                QString after; // the limit reached
            } cases[] = {
                {"Latin", QString(bytes + 1, QLatin1Char('x')), QString(bytes, QLatin1Char('x'))},
                {"Hangul", hangul.repeated(bytes / 2 + 1), hangul.repeated(bytes / 2)},
                {"Latin then Hangul", QStringLiteral("a") + hangul.repeated(bytes / 2 + 1),
                 QStringLiteral("a") + hangul.repeated((bytes - 1) / 2)},
            };
            for (const auto &c : cases) {
                for (const char *how : {"typed", "pasted"}) {
                    for (const bool edit : {false, true}) {
                        QTest::addRow("%s %s: %s %s", edit ? "edit" : "add", name, c.what, how)
                            << edit << QString::fromLatin1(name) << QString::fromLatin1(how) << c.text
                            << c.after;
                    }
                }
            }
        }
    }
    void everyInputKeepsToItsLimit()
    {
        QFETCH(bool, edit);
        QFETCH(QString, control);
        QFETCH(QString, how);
        QFETCH(QString, text);
        QFETCH(QString, after);
        // The edit dialog opens on a person with every field filled in; the input is emptied
        // first, as a user would.
        QVERIFY(testing::writeFile(
            kDbz, edit ? testing::bytesOf(fullRecord(QStringLiteral("홍길동"))) : QByteArray()));
        MessageRecorder messages;
        vexal::testing::TestMainWindow main;
        const std::unique_ptr<PersonDialog> dialog = openPersonDialog(main, edit, 0);
        dialog->show();
        auto *input = ::control<QLineEdit>(dialog.get(), control.toLatin1().constData());
        QVERIFY(input);
        input->clear();
        if (how == QLatin1String("typed"))
            typeText(input, text);
        else
            input->insert(text); // what a paste puts in
        QCOMPARE(input->text(), after);
    }

    // The memo holds 300 bytes as stored, a line break counting two (CR LF).
    void memoKeepsToItsBytes()
    {
        QVERIFY(testing::writeFile(kDbz, QByteArray()));
        MessageRecorder messages;
        vexal::testing::TestMainWindow main;
        AddPersonDialog dialog(main.book(), main.theme(), &main);
        QObject::connect(&dialog, &vexal::editing::PersonDialog::bookChanged, &main,
                         &vexal::main::MainWindow::refresh);
        dialog.show();
        auto *memo = control<QPlainTextEdit>(&dialog, "memoEdit");
        QTest::keyClicks(control<QWidget>(&dialog, "nameEdit"), QStringLiteral("Memo"));
        const QString line(148, QChar(0xAC00)); // 가 × 148: 296 bytes
        memo->insertPlainText(line);
        QTest::keyClick(memo, Qt::Key_Return); // 298 bytes
        memo->insertPlainText(QStringLiteral("나다라"));
        QCOMPARE(memo->toPlainText(), line + QStringLiteral("\n나"));
        typeText(memo, QStringLiteral("x"));
        QTest::keyClick(memo, Qt::Key_Return);
        QCOMPARE(memo->toPlainText(), line + QStringLiteral("\n나"));
        clickSave(&dialog);
        QVERIFY(messages.shown().isEmpty());
        QCOMPARE(stored(fileBytes(), 0, Field::Memo), line + QStringLiteral("\r\n나"));
    }

    // Text beyond a field's room that got past the input's limit somehow is refused on saving
    // with the input named, never stored cut.
    void refusesTextBeyondItsField_data() { addAndEditRows(); }
    void refusesTextBeyondItsField()
    {
        QFETCH(bool, edit);
        const QByteArray old = testing::bytesOf(fullRecord(QStringLiteral("홍길동")));
        QVERIFY(testing::writeFile(kDbz, old));
        MessageRecorder messages;
        vexal::testing::TestMainWindow main;
        const std::unique_ptr<PersonDialog> dialog = openPersonDialog(main, edit, 0);
        dialog->show();
        if (!edit)
            typeText(control<QWidget>(dialog.get(), "nameEdit"), QStringLiteral("이몽룡"));
        // The input's own limit is out of the way, as for text some other program puts in.
        auto *email = control<QLineEdit>(dialog.get(), "emailEdit");
        email->setValidator(nullptr);
        email->setMaxLength(32767);
        email->setText(QString(51, QLatin1Char('m')));
        clickSave(dialog.get());

        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().title, QStringLiteral("에러 보고"));
        QCOMPARE(messages.last().icon, Icon::Warning);
        QVERIFY2(messages.last().text.contains(QStringLiteral("\"전자 메일 주소\"")),
                 qPrintable(messages.last().text));
        QVERIFY2(messages.last().text.contains(QStringLiteral("51바이트 중 50바이트")),
                 qPrintable(messages.last().text));
        QVERIFY(dialog->isVisible());
        QCOMPARE(fileBytes(), old);
        QCOMPARE(testing::filesIn(QStringLiteral(".")), QStringList{kDbz});
    }

    // A character CP949 cannot hold is refused with the input named; nothing is written.
    void refusesUnencodableCharacter()
    {
        const QByteArray old = testing::numberedBook(1);
        QVERIFY(testing::writeFile(kDbz, old));
        MessageRecorder messages;
        vexal::testing::TestMainWindow main;
        AddPersonDialog dialog(main.book(), main.theme(), &main);
        QObject::connect(&dialog, &vexal::editing::PersonDialog::bookChanged, &main,
                         &vexal::main::MainWindow::refresh);
        dialog.show();
        typeText(control<QWidget>(&dialog, "nameEdit"), QStringLiteral("홍길동"));
        typeText(control<QWidget>(&dialog, "hobbyEdit"), QStringLiteral("낚시😀"));
        clickSave(&dialog);

        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().title, QStringLiteral("에러 보고"));
        QCOMPARE(messages.last().icon, Icon::Warning);
        QVERIFY2(messages.last().text.contains(QStringLiteral("\"취 미\"")),
                 qPrintable(messages.last().text));
        QVERIFY(messages.last().text.contains(QStringLiteral("😀")));
        QVERIFY(dialog.isVisible());
        QCOMPARE(fileBytes(), old);
        QCOMPARE(testing::filesIn(QStringLiteral(".")), QStringList{kDbz});
    }

    // A DBZ file that cannot be replaced stays whole, the user is told, the count stays true.
    // The edit dialog holds the person it opened with. When another program puts someone in
    // front meanwhile, the position holds someone else: the save writes nothing, says so, the
    // dialog closes and the main window counts and shows the book again.
    void editOfAPositionAnotherProgramChanged()
    {
        QVERIFY(testing::writeFile(
            kDbz, testing::bookOf({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")})));
        MessageRecorder messages;
        vexal::testing::TestMainWindow main;
        EditPersonDialog dialog(main.book(), main.theme(), 1, &main);
        QObject::connect(&dialog, &PersonDialog::bookChanged, &main, &vexal::main::MainWindow::refresh);
        dialog.show();
        QCOMPARE(control<QLineEdit>(&dialog, "nameEdit")->text(), QStringLiteral("B"));
        QVERIFY(testing::writeFile(kDbz,
                                   testing::bookOf({QStringLiteral("X"), QStringLiteral("A"),
                                                    QStringLiteral("B"), QStringLiteral("C")})));
        const QByteArray changed = testing::readFile(kDbz);
        control<QLineEdit>(&dialog, "nameEdit")->setText(QStringLiteral("B2"));
        clickSave(&dialog);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, vexal::store::kBookChangedText);
        QCOMPARE(fileBytes(), changed);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(main.book().store().recordCount(), 4);
        QCOMPARE(main.statusCountText(), QStringLiteral("총 데이타: 4"));
    }

    void failedReplaceIsReported_data() { addAndEditRows(); }
    void failedReplaceIsReported()
    {
        QFETCH(bool, edit);
        const QByteArray old = testing::numberedBook(3);
        QVERIFY(testing::writeFile(kDbz, old));
        MessageRecorder messages;
        vexal::testing::TestMainWindow main;
        const std::unique_ptr<PersonDialog> dialog = openPersonDialog(main, edit, 1);
        QObject::connect(dialog.get(), &PersonDialog::bookChanged, &main, &vexal::main::MainWindow::refresh);
        dialog->show();
        auto *name = control<QLineEdit>(dialog.get(), "nameEdit");
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("New"));
        {
            testing::RenameRefused refusing;
            vexal::io::ScopedFileSystem scoped(&refusing);
            clickSave(dialog.get());
        }
        QCOMPARE(messages.count(), 1);
        QCOMPARE(
            messages.last(),
            (ShownMessage{QStringLiteral("뮤렌 2000"), vexal::editing::kInUseText, Icon::None, Buttons::Ok}));
        QCOMPARE(fileBytes(), old);
        QCOMPARE(main.book().store().recordCount(), 3);
        QCOMPARE(testing::filesIn(QStringLiteral(".")), QStringList{kDbz});
        QVERIFY(!dialog->isVisible());
    }

    // The buttons reached by Tab are pressed with Space or Return.
    void buttonsTakeSpaceAndReturn_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::newRow("save by Return") << "saveButton" << int(Qt::Key_Return);
        QTest::newRow("save by Space") << "saveButton" << int(Qt::Key_Space);
        QTest::newRow("cancel by Return") << "cancelButton" << int(Qt::Key_Return);
        QTest::newRow("details by Space") << "detailsButton" << int(Qt::Key_Space);
        QTest::newRow("details by keypad Enter") << "detailsButton" << int(Qt::Key_Enter);
    }
    void buttonsTakeSpaceAndReturn()
    {
        QFETCH(QString, button);
        QFETCH(int, key);
        ActiveAddDialog shown;
        QVERIFY(shown.active);
        AddPersonDialog &dialog = shown.dialog;
        vexal::testing::TestMainWindow &main = shown.main;
        QTest::keyClicks(control<QWidget>(&dialog, "nameEdit"), QStringLiteral("Lee"));
        auto *target = control<QWidget>(&dialog, button.toLatin1().constData());
        QVERIFY(target->focusPolicy() & Qt::TabFocus);
        target->setFocus(Qt::TabFocusReason);
        QTest::keyClick(target, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        // animateClick() presses the button at once and lets it go a moment later.
        if (button == QLatin1String("detailsButton"))
            QTRY_COMPARE(dialog.height(), PersonDialog::kFullHeight);
        else
            QTRY_VERIFY(!dialog.isVisible());
        QCOMPARE(main.book().store().recordCount(), button == QLatin1String("saveButton") ? 1 : 0);
    }

    // Tab coming round from the last button to the name leaves the name unselected, so that the
    // next key does not replace it; the other boxes select their text as usual.
    void tabRoundToTheNameKeepsItWhole()
    {
        ActiveAddDialog shown;
        QVERIFY(shown.active);
        AddPersonDialog &dialog = shown.dialog;
        auto *name = control<QLineEdit>(&dialog, "nameEdit");
        auto *age = control<QLineEdit>(&dialog, "ageEdit");
        QTest::keyClicks(name, QStringLiteral("Lee"));
        QTest::keyClicks(age, QStringLiteral("30"));
        auto *cancel = control<QWidget>(&dialog, "cancelButton");
        cancel->setFocus(Qt::TabFocusReason);
        QTest::keyClick(cancel, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), name);
        QVERIFY(!name->hasSelectedText());
        QTest::keyClick(name, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), age);
        QCOMPARE(age->selectedText(), QStringLiteral("30"));
    }

    // Compact and full form, Tab order, theme colours and accessible names.
    void formsAndLook()
    {
        QVERIFY(testing::writeFile(kDbz, QByteArray()));
        MessageRecorder messages;
        vexal::testing::TestMainWindow main;
        main.theme().border = 0x000000FF;
        main.theme().flat = 0x0000FF00;
        AddPersonDialog dialog(main.book(), main.theme(), &main);
        QObject::connect(&dialog, &vexal::editing::PersonDialog::bookChanged, &main,
                         &vexal::main::MainWindow::refresh);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.height(), 256);
        QCOMPARE(dialog.width(), 519);
        QCOMPARE(dialog.findChild<QWidget *>(QStringLiteral("buttonPanel"))->geometry().bottom(), 255);

        // "윤달" waits for "음력" and is passed by until then.
        const QStringList compact = {"nameEdit",  "ageEdit",      "phoneEdit",   "mobileEdit",
                                     "emailEdit", "sexBox",       "livesInEdit", "nicknameEdit",
                                     "jobEdit",   "birthdayEdit", "lunarCheck",  "homePageEdit"};
        const QStringList detail = {"residentNumberEdit",
                                    "bloodTypeEdit",
                                    "hobbyEdit",
                                    "postalCodeEdit",
                                    "postalCodeButton",
                                    "addressEdit",
                                    "carBox",
                                    "respectedPersonEdit",
                                    "memoEdit"};
        // Every button is reached by Tab, left to right.
        const QStringList buttons = {"detailsButton", "saveButton", "cancelButton"};
        QCOMPARE(tabOrder(&dialog), compact + buttons);
        QTest::mouseClick(control<QWidget>(&dialog, "detailsButton"), Qt::LeftButton);
        QCOMPARE(dialog.height(), PersonDialog::kFullHeight);
        QVERIFY(wholeOnScreen(dialog));
        QCOMPARE(tabOrder(&dialog), compact + detail + buttons);
        QTest::mouseClick(control<QWidget>(&dialog, "detailsButton"), Qt::LeftButton);
        QCOMPARE(dialog.height(), 256);

        for (const QString &name : compact + detail) {
            QWidget *input = dialog.findChild<QWidget *>(name);
            if (auto *flat = dynamic_cast<vexal::ui::FlatColors *>(input))
                QCOMPARE(flat->colorBorderValue(), 0x000000FFu);
            if (auto *face = dynamic_cast<vexal::ui::FlatFaceColors *>(input))
                QCOMPARE(face->colorFlatValue(), 0x0000FF00u);
            QVERIFY2(!accessibleName(input).isEmpty(), qPrintable(name));
        }
        QCOMPARE(accessibleName(control<QWidget>(&dialog, "addressEdit")), QStringLiteral("주 소"));
        QCOMPARE(accessibleName(control<QWidget>(&dialog, "carBox")), QStringLiteral("자동차 유/무"));
        QCOMPARE(accessibleName(control<QWidget>(&dialog, "memoEdit")),
                 QStringLiteral("필드에 없는 빠진항목 작성"));
        auto *lookup = control<QWidget>(&dialog, "postalCodeButton");
        QCOMPARE(lookup->toolTip(), QStringLiteral("우편번호/주소 검색 입력"));
        QCOMPARE(accessibleName(lookup), QStringLiteral("우편번호/주소 검색 입력"));
        for (const char *button : {"saveButton", "cancelButton", "detailsButton"})
            QVERIFY(!accessibleName(control<QWidget>(&dialog, button)).isEmpty());
        auto *shape = control<vexal::ui::ColorStrip>(&dialog, "memoStrip");
        QCOMPARE(shape->brushColorValue(), 0x000000FFu);
        QCOMPARE(shape->penColorValue(), 0x000000FFu);
        QCOMPARE(control<QLineEdit>(&dialog, "homePageEdit")->maxLength(), 60);
        QCOMPARE(control<vexal::ui::FlatMaskEdit>(&dialog, "birthdayEdit")->editMask(),
                 QStringLiteral("9999년99월99일;1;_"));

        // The setting opens the full form; the edit dialog is always full and has no switch.
        QVERIFY(testing::writeFile(QStringLiteral("VexalSet.ini"), "[SETUP]\r\nDetail=1\r\n"));
        AddPersonDialog full(main.book(), main.theme(), &main);
        QObject::connect(&full, &vexal::editing::PersonDialog::bookChanged, &main,
                         &vexal::main::MainWindow::refresh);
        full.show();
        QCOMPARE(full.height(), PersonDialog::kFullHeight);
        QVERIFY(wholeOnScreen(full));
        QVERIFY(testing::writeFile(kDbz, testing::numberedBook(1)));
        main.refresh();
        EditPersonDialog editing(main.book(), main.theme(), 0, &main);
        QObject::connect(&editing, &vexal::editing::PersonDialog::bookChanged, &main,
                         &vexal::main::MainWindow::refresh);
        editing.show();
        QCOMPARE(editing.height(), PersonDialog::kFullHeight);
        QVERIFY(wholeOnScreen(editing));
        QVERIFY(!editing.findChild<QWidget *>(QStringLiteral("detailsButton")));
        QVERIFY(messages.shown().isEmpty());
    }

private:
    // Accepts null, so a control that is not found counts as having no name and fails its check
    // instead of crashing the run.
    static QString accessibleName(QWidget *widget) { return widget ? widget->accessibleName() : QString(); }

    // The inputs Tab visits from the name, once round.
    static QStringList tabOrder(QDialog *dialog)
    {
        QStringList names;
        QWidget *first = dialog->findChild<QWidget *>(QStringLiteral("nameEdit"));
        dialog->activateWindow();
        // focusWidget() belongs to the active window, so without this wait the list could come out
        // empty. QVERIFY cannot be used in a function that returns a value; the odd text makes the
        // caller's comparison fail with the reason in it.
        if (!QTest::qWaitForWindowActive(dialog))
            return {QStringLiteral("window not active")};
        first->setFocus(Qt::TabFocusReason);
        // Ends when the focus is back at the name; `i > 0` lets the first round pass, which starts
        // there. The bound stops a ring that never returns, well above the 19 inputs. A memo that
        // kept Tab as text, for one, would show up as its name repeated to the end.
        for (int i = 0; i < 40; ++i) {
            QWidget *focus = QApplication::focusWidget();
            if (!focus || (i > 0 && focus == first))
                break;
            names << focus->objectName();
            // Sent to the widget holding the focus, so each one decides for itself whether Tab
            // moves on.
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        return names;
    }

    // A member, so the folder lasts through all the tests; QTemporaryDir removes it when the test
    // object is destroyed.
    QTemporaryDir m_dir;
};

// Supplies main() with the application object and runs the private slots. The class with Q_OBJECT
// is declared in a .cpp, so moc's output has to be included below it.
QTEST_MAIN(TestAddEdit)
#include "tst_addedit.moc"
