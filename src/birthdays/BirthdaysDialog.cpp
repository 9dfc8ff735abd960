#include "birthdays/BirthdaysDialog.h"

#include "birthdays/BirthdayCalendarFile.h"
#include "io/Clock.h"
#include "store/PersonStore.h"
#include "ui/Accessible.h"
#include "ui/MessageBox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vexal::birthdays {

namespace {

const QString kCaption = QStringLiteral("다가오는 생일");
const QString kExportText = QStringLiteral("생일을 달력 파일로 내보내기…");

} // namespace

BirthdaysDialog::BirthdaysDialog(store::PersonStore &store, const ui::Theme &theme, const QDate &today,
                                 int days, QWidget *parent)
    : ProgramDialog(QStringLiteral("birthdaysDialog"), kCaption,
                    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint,
                    parent),
      m_store(store), m_today(today), m_days(days)
{
    auto *outer = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("앞으로 %1일 안의 생일").arg(days), this);
    heading->setObjectName(QStringLiteral("heading"));
    outer->addWidget(heading);

    m_birthdayList = new QTreeWidget(this);
    m_birthdayList->setObjectName(QStringLiteral("birthdayList"));
    m_birthdayList->setRootIsDecorated(false);
    m_birthdayList->setUniformRowHeights(true);
    m_birthdayList->setHeaderLabels({QStringLiteral("이 름"), QStringLiteral("날짜"), QStringLiteral("요일"),
                                     QStringLiteral("남은 날"), QStringLiteral("나이"),
                                     QStringLiteral("음력")});
    m_birthdayList->setMinimumSize(520, 260);
    ui::setBuddyLabel(heading, m_birthdayList);
    connect(m_birthdayList, &QTreeWidget::itemActivated, this, &BirthdaysDialog::showChosenPerson);
    outer->addWidget(m_birthdayList);

    m_leftOutLabel = new QLabel(this);
    m_leftOutLabel->setObjectName(QStringLiteral("leftOutLabel"));
    outer->addWidget(m_leftOutLabel);

    auto *buttons = new QHBoxLayout;
    m_exportButton = ui::named(ui::pushButton(kExportText, this), "exportButton");
    connect(m_exportButton, &QPushButton::clicked, this, &BirthdaysDialog::exportCalendar);
    buttons->addWidget(m_exportButton);
    buttons->addStretch(1);
    m_closeButton = ui::named(ui::pushButton(QStringLiteral("닫기"), this), "closeButton");
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(m_closeButton);
    outer->addLayout(buttons);

    setTabOrder(m_birthdayList, m_exportButton);
    setTabOrder(m_exportButton, m_closeButton);
    setThemedControls(theme, {});
    fillList();
}

void BirthdaysDialog::fillList()
{
    m_list = upcomingBirthdays(m_store.fileName(), m_today, m_days);
    if (!m_list.status) {
        m_leftOutLabel->setText(QStringLiteral("주소록을 읽지 못했습니다: %1").arg(m_list.status.message()));
        return;
    }
    for (size_t i = 0; i < m_list.people.size(); ++i) {
        const UpcomingBirthday &p = m_list.people[i];
        auto *item = new QTreeWidgetItem(m_birthdayList);
        item->setText(0, p.name);
        item->setText(1, p.date.toString(QStringLiteral("yyyy-MM-dd")));
        item->setText(2, weekdayText(p.date));
        item->setText(3, daysLeftText(p.daysLeft));
        item->setText(4, p.age > 0 ? QStringLiteral("%1세").arg(p.age) : QString());
        item->setText(5, lunarText(p.birthday));
        item->setData(0, Qt::UserRole, static_cast<qlonglong>(i));
    }
    for (int c = 0; c < m_birthdayList->columnCount(); ++c)
        m_birthdayList->resizeColumnToContents(c);
    if (QTreeWidgetItem *first = m_birthdayList->topLevelItem(0))
        m_birthdayList->setCurrentItem(first);
    m_leftOutLabel->setText(m_list.people.empty() && m_list.leftOut == 0
                                ? QStringLiteral("앞으로 %1일 안에 생일인 사람이 없습니다.").arg(m_days)
                                : leftOutText(m_list.leftOut));
}

void BirthdaysDialog::showChosenPerson()
{
    QTreeWidgetItem *item = m_birthdayList->currentItem();
    if (!item)
        return;
    const auto at = static_cast<size_t>(item->data(0, Qt::UserRole).toLongLong());
    store::PersonRecord record;
    if (io::Status s = m_store.readRecord(m_list.people.at(at).index, &record); !s) {
        ui::MessageBox::show(this, kCaption, QStringLiteral("주소록을 읽지 못했습니다: %1").arg(s.message()),
                             ui::Icon::Warning, ui::Buttons::Ok);
        return;
    }
    emit personFound(record);
}

void BirthdaysDialog::exportCalendar()
{
    exportCalendarFile(m_store, m_today, this);
}

void exportCalendarFile(const store::PersonStore &store, const QDate &today, QWidget *parent)
{
    const QString path = ui::FileDialogs::getSaveFileName(parent, kExportText, QStringLiteral("생일.ics"),
                                                          QStringLiteral("iCalendar (*.ics)"));
    if (path.isEmpty())
        return;
    const CalendarExportResult r = exportBirthdayCalendar(store.fileName(), path, today, io::Clock::now());
    if (!r.status) {
        ui::MessageBox::show(parent, kCaption,
                             QStringLiteral("달력 파일을 쓰지 못했습니다: %1").arg(r.status.message()),
                             ui::Icon::Error, ui::Buttons::Ok);
        return;
    }
    ui::MessageBox::show(parent, kCaption,
                         QStringLiteral("%1명의 생일을 %2에 저장했습니다.").arg(r.people).arg(path),
                         ui::Icon::Information, ui::Buttons::Ok);
}

} // namespace vexal::birthdays
