#pragma once

#include "birthdays/UpcomingBirthdays.h"
#include "store/PersonRecord.h"
#include "ui/ProgramDialog.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace vexal::store {
class PersonStore;
}

namespace vexal::birthdays {

// "생일을 달력 파일로 내보내기…": asks where, writes every birthday of the book as an iCalendar
// file counted from `today`, and says how it went.
void exportCalendarFile(const store::PersonStore &store, const QDate &today, QWidget *parent);

// "다가오는 생일": the people whose birthday falls today or in the next days, soonest first,
// with the solar date, its weekday, the days left, the age turned and the lunar date of a lunar
// birthday; birthdays left blank or impossible are counted in one line under the list. A
// double-click (or Enter) on a row shows the person in the main window (personFound()).
// "생일을 달력 파일로 내보내기…" writes every birthday of the book as an iCalendar file.
class BirthdaysDialog : public ui::ProgramDialog {
    Q_OBJECT

public:
    BirthdaysDialog(store::PersonStore &store, const ui::Theme &theme, const QDate &today, int days,
                    QWidget *parent);

signals:
    void personFound(const store::PersonRecord &record);

public slots:
    void showChosenPerson();
    void exportCalendar(); // 생일을 달력 파일로 내보내기…

private:
    void fillList();

    store::PersonStore &m_store;
    QDate m_today;
    int m_days;
    BirthdayList m_list;
    QTreeWidget *m_birthdayList = nullptr;
    QLabel *m_leftOutLabel = nullptr;
    QPushButton *m_exportButton = nullptr;
    QPushButton *m_closeButton = nullptr;
};

} // namespace vexal::birthdays
