// The windows of birthdays and of the same person twice, driven headless: 음력 and 윤달 in the
// add and edit dialogs, "다가오는 생일" with its calendar file, "중복 찾기" with "다른 사람" and
// the merge window, and the start-up's word in the status bar.
#include "TestBook.h"
#include "WindowTest.h"
#include "birthdays/BirthdaysDialog.h"
#include "duplicates/DuplicatePairs.h"
#include "duplicates/DuplicatesDialog.h"
#include "duplicates/MergeDialog.h"
#include "editing/AddPersonDialog.h"
#include "editing/EditPersonDialog.h"
#include "io/Clock.h"
#include "settings/Settings.h"
#include "store/BirthCalendar.h"
#include "store/RecordBuilder.h"
#include "ui/MessageBox.h"
#include "ui/TrayNotice.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstring>

using namespace vexal;
using store::BirthCalendar;
using store::Field;
using testing::control;

namespace {

const QString kDbz = QStringLiteral("Vexal.DBZ");
const QDate kToday(2026, 2, 10);

store::PersonRecord person(const char *name, const char *birth, BirthCalendar calendar,
                           const char *mobile = "")
{
    store::PersonInput input = store::untouchedInput();
    input.Name = QString::fromUtf8(name);
    input.Birth = QString::fromUtf8(birth);
    input.Calendar = calendar;
    input.HandPhone = QString::fromUtf8(mobile);
    return store::buildPersonRecord(input, testing::fixedTime()).record;
}

bool writeBook(const std::vector<store::PersonRecord> &people)
{
    return testing::writeFile(kDbz, testing::bookFrom(static_cast<int>(people.size()), [&](int i) {
                                  return people[static_cast<size_t>(i)];
                              }));
}

QStringList column(QTreeWidget *list, int c)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(c);
    return out;
}

} // namespace

class TestBirthdayWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { testing::prepareWindowTests(); }
    void init()
    {
        QVERIFY(testing::enterTestFolder(m_dir));
        io::Clock::setFixed(QDateTime(kToday, QTime(9, 0)));
    }
    void cleanup() { io::Clock::setFixed(QDateTime()); }

    // 윤달 waits for 음력; the add dialog stores the choice, the edit dialog shows it and an
    // unchanged save keeps the birthday's field byte for byte.
    void lunarChoiceInTheAddAndEditDialogs()
    {
        QVERIFY(testing::writeFile(kDbz, QByteArray()));
        ui::MessageRecorder messages;
        testing::TestMainWindow main;
        {
            editing::AddPersonDialog dialog(main.book(), main.theme(), &main);
            dialog.show();
            auto *lunar = control<QAbstractButton>(&dialog, "lunarCheck");
            auto *leap = control<QAbstractButton>(&dialog, "leapMonthCheck");
            QVERIFY(!leap->isEnabled());
            QVERIFY(!lunar->accessibleName().isEmpty());
            lunar->click();
            QVERIFY(leap->isEnabled());
            leap->click();
            control<QLineEdit>(&dialog, "nameEdit")->setText(QStringLiteral("어머니"));
            control<QLineEdit>(&dialog, "birthdayEdit")->setText(QStringLiteral("1960년02월01일"));
            dialog.save();
        }
        std::vector<store::PersonRecord> records = testing::recordsIn(testing::readFile(kDbz));
        QCOMPARE(records.size(), size_t(1));
        QCOMPARE(store::birthCalendar(records[0]), BirthCalendar::LunarLeapMonth);
        const store::PersonRecord saved = records[0];
        {
            editing::EditPersonDialog dialog(main.book(), main.theme(), 0, &main);
            dialog.show();
            QVERIFY(control<QAbstractButton>(&dialog, "lunarCheck")->isChecked());
            QVERIFY(control<QAbstractButton>(&dialog, "leapMonthCheck")->isChecked());
            dialog.save();
        }
        records = testing::recordsIn(testing::readFile(kDbz));
        QCOMPARE(records.size(), size_t(1));
        QCOMPARE(std::memcmp(records[0].Birth, saved.Birth, sizeof saved.Birth), 0);
        // Unticking 음력 unticks 윤달 too.
        editing::EditPersonDialog dialog(main.book(), main.theme(), 0, &main);
        control<QAbstractButton>(&dialog, "lunarCheck")->click();
        QVERIFY(!control<QAbstractButton>(&dialog, "leapMonthCheck")->isChecked());
        QCOMPARE(dialog.input().Calendar, BirthCalendar::Solar);
    }

    void comingBirthdaysListShowAndExport()
    {
        QVERIFY(writeBook({person("어머니", "1950년01월01일", BirthCalendar::Lunar),
                           person("오늘", "1990년02월10일", BirthCalendar::Solar),
                           person("빈칸", "    년  월  일", BirthCalendar::Solar),
                           person("없는날", "2023년02월30일", BirthCalendar::Solar)}));
        ui::MessageRecorder messages;
        ui::FileDialogRecorder files;
        testing::TestMainWindow main;
        // At start-up the status bar says whose birthday is today.
        QCOMPARE(main.statusHintText(), QStringLiteral("오늘은 오늘 님의 생일입니다."));

        birthdays::BirthdaysDialog dialog(main.book().store(), main.theme(), kToday, 30, &main);
        auto *list = control<QTreeWidget>(&dialog, "birthdayList");
        QCOMPARE(column(list, 0), (QStringList{QStringLiteral("오늘"), QStringLiteral("어머니")}));
        QCOMPARE(list->topLevelItem(1)->text(1), QStringLiteral("2026-02-17"));
        QCOMPARE(list->topLevelItem(1)->text(2), QStringLiteral("화"));
        QCOMPARE(list->topLevelItem(1)->text(3), QStringLiteral("7일 후"));
        QCOMPARE(list->topLevelItem(1)->text(4), QStringLiteral("76세"));
        QCOMPARE(list->topLevelItem(1)->text(5), QStringLiteral("음력 1월 1일"));
        QCOMPARE(control<QLabel>(&dialog, "leftOutLabel")->text(),
                 QStringLiteral("생일이 비었거나 없는 날짜인 2명은 목록에 없습니다."));

        QSignalSpy found(&dialog, &birthdays::BirthdaysDialog::personFound);
        list->setCurrentItem(list->topLevelItem(1));
        dialog.showChosenPerson();
        QCOMPARE(found.count(), 1);
        QCOMPARE(store::fieldText(found.at(0).at(0).value<store::PersonRecord>(), Field::Name),
                 QStringLiteral("어머니"));

        files.queueFileName(QStringLiteral("생일.ics"));
        QTest::mouseClick(control<QAbstractButton>(&dialog, "exportButton"), Qt::LeftButton);
        QCOMPARE(files.count(), 1);
        QVERIFY(testing::readFile(QStringLiteral("생일.ics")).contains("DTSTART;VALUE=DATE:20260217"));
        QCOMPARE(messages.last().icon, ui::Icon::Information);

        // The same from the menu of the main window.
        files.queueFileName(QStringLiteral("메뉴.ics"));
        main.findChild<QAction *>(QStringLiteral("exportBirthdaysAction"))->trigger();
        QVERIFY(testing::readFile(QStringLiteral("메뉴.ics")).contains("DTSTART;VALUE=DATE:20260217"));
    }

    // Where the desktop has a tray, the start-up's word comes as its notification too, once a
    // day, and not at all with the setting off.
    void startUpNotificationOnceADay()
    {
        QVERIFY(writeBook({person("오늘", "1990년02월10일", BirthCalendar::Solar),
                           person("내일", "1991년02월11일", BirthCalendar::Solar)}));
        const QString line = QStringLiteral("오늘은 오늘 님의 생일입니다. 내일은 내일 님의 생일입니다.");
        ui::MessageRecorder messages;
        settings::IniFile ini = settings::settingsFile();
        {
            ui::TrayNoticeRecorder noTray(false);
            testing::TestMainWindow main;
            QCOMPARE(main.statusHintText(), line);
            QVERIFY(noTray.shown().isEmpty());
            QVERIFY(!settings::birthdaysNotifiedOn(ini).isValid());
        }
        ui::TrayNoticeRecorder tray(true);
        {
            testing::TestMainWindow main;
            QCOMPARE(tray.shown().size(), 1);
            QCOMPARE(tray.shown().at(0).title, QStringLiteral("뮤렌 2000"));
            QCOMPARE(tray.shown().at(0).text, line);
            QCOMPARE(settings::birthdaysNotifiedOn(ini), kToday);
        }
        {
            testing::TestMainWindow sameDay;
            QCOMPARE(sameDay.statusHintText(), line);
            QCOMPARE(tray.shown().size(), 1);
        }
        io::Clock::setFixed(QDateTime(kToday.addDays(1), QTime(9, 0)));
        QVERIFY(settings::writeKey(ini, settings::kBirthdayNotice, false));
        {
            testing::TestMainWindow off;
            QCOMPARE(tray.shown().size(), 1);
        }
        QVERIFY(settings::writeKey(ini, settings::kBirthdayNotice, true));
        {
            testing::TestMainWindow nextDay;
            QCOMPARE(tray.shown().size(), 2);
            QCOMPARE(tray.shown().at(1).text, QStringLiteral("오늘은 내일 님의 생일입니다."));
            QCOMPARE(settings::birthdaysNotifiedOn(ini), kToday.addDays(1));
        }
        QVERIFY(messages.shown().isEmpty());
    }

    void duplicatesMarkedDistinctAndMerged()
    {
        QVERIFY(writeBook({person("김민준", "1950년01월01일", BirthCalendar::Lunar, "010-1111-2222"),
                           person("이서연", "    년  월  일", BirthCalendar::Solar),
                           person("김민준 (2)", "    년  월  일", BirthCalendar::Solar, "010-1111-2222"),
                           person("이 서연", "    년  월  일", BirthCalendar::Solar)}));
        ui::MessageRecorder messages;
        testing::TestMainWindow main;
        duplicates::DuplicatesDialog dialog(main.book().store(), main.theme(), &main);
        auto *list = control<QTreeWidget>(&dialog, "pairList");
        QCOMPARE(column(list, 0), (QStringList{QStringLiteral("김민준"), QStringLiteral("이서연")}));
        QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("같은 전화 번호, 같은 이름"));

        // 다른 사람: remembered beside the book, off the list.
        list->setCurrentItem(list->topLevelItem(1));
        QTest::mouseClick(control<QAbstractButton>(&dialog, "distinctButton"), Qt::LeftButton);
        QCOMPARE(column(list, 0), QStringList{QStringLiteral("김민준")});
        QVERIFY(QFile::exists(QStringLiteral("Vexal.DIF")));

        // 합치기…: the merge window takes the birthday from the first, the second having none,
        // and asks before it merges, naming both.
        QSignalSpy changed(&dialog, &duplicates::DuplicatesDialog::bookChanged);
        list->setCurrentItem(list->topLevelItem(0));
        QString question;
        QTimer::singleShot(0, [&] {
            auto *merge = qobject_cast<duplicates::MergeDialog *>(QApplication::activeModalWidget());
            QVERIFY(merge);
            QVERIFY(merge->findChild<QAbstractButton *>(QStringLiteral("firstBirthChoice"))->isChecked());
            messages.queueAnswer(ui::Answer::Yes);
            QTest::mouseClick(merge->findChild<QAbstractButton *>(QStringLiteral("mergeButton")),
                              Qt::LeftButton);
            question = messages.last().text;
        });
        QTest::mouseClick(control<QAbstractButton>(&dialog, "mergeButton"), Qt::LeftButton);
        QVERIFY(question.contains(QStringLiteral("\"김민준\""))
                && question.contains(QStringLiteral("\"김민준 (2)\"")));
        QCOMPARE(changed.count(), 1);
        const std::vector<store::PersonRecord> records = testing::recordsIn(testing::readFile(kDbz));
        QCOMPARE(records.size(), size_t(3));
        QCOMPARE(store::fieldText(records[0], Field::Name), QStringLiteral("김민준"));
        QCOMPARE(store::birthCalendar(records[0]), BirthCalendar::Lunar);
        QCOMPARE(list->topLevelItemCount(), 0);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestBirthdayWindows)
#include "tst_birthdaywindows.moc"
