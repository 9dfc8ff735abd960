#include "duplicates/MergeDialog.h"

#include "editing/UpdatePerson.h"
#include "io/Clock.h"
#include "store/BirthCalendar.h"
#include "store/Messages.h"
#include "store/PersonStore.h"
#include "ui/Accessible.h"
#include "ui/MessageBox.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vexal::duplicates {

using store::Field;

namespace {

const QString kCaption = QStringLiteral("한 사람으로 합치기");

QString shownText(const store::PersonRecord &record, Field field)
{
    QString text = store::fieldText(record, field);
    text.replace(QLatin1String("\r\n"), QLatin1String(" / "));
    if (field == Field::Birth && store::birthCalendar(record) != store::BirthCalendar::Solar)
        text += store::birthCalendar(record) == store::BirthCalendar::Lunar ? QStringLiteral(" (음력)")
                                                                            : QStringLiteral(" (음력 윤달)");
    return text;
}

QString fieldLabel(Field field)
{
    return field == Field::Date ? QStringLiteral("입력 날짜") : editing::inputLabel(field);
}

} // namespace

MergeDialog::MergeDialog(store::PersonStore &store, qint64 firstIndex, const store::PersonRecord &first,
                         qint64 secondIndex, const store::PersonRecord &second, const ui::Theme &theme,
                         QWidget *parent)
    : ProgramDialog(QStringLiteral("mergeDialog"), kCaption,
                    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint,
                    parent),
      m_store(store), m_firstIndex(firstIndex), m_secondIndex(secondIndex), m_first(first), m_second(second)
{
    auto *outer = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("첫째"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("둘째"), this), 0, 2);
    const MergeChoices defaults = defaultChoices(first, second);
    QWidget *previous = nullptr;
    int row = 1;
    for (const store::FieldInfo &info : store::fieldTable()) {
        if (info.field == Field::Date)
            continue; // the merged person is stamped with the time of the merge
        const auto f = static_cast<size_t>(info.field);
        const QString label = fieldLabel(info.field);
        grid->addWidget(new QLabel(label, this), row, 0);
        auto *group = new QButtonGroup(this);
        m_firstChoice[f] = new QRadioButton(shownText(first, info.field), this);
        m_secondChoice[f] = new QRadioButton(shownText(second, info.field), this);
        m_firstChoice[f]->setObjectName(QStringLiteral("first%1Choice").arg(QLatin1String(info.name)));
        m_secondChoice[f]->setObjectName(QStringLiteral("second%1Choice").arg(QLatin1String(info.name)));
        ui::setAccessibleLabel(m_firstChoice[f],
                               QStringLiteral("%1: 첫째의 %2").arg(label, m_firstChoice[f]->text()));
        ui::setAccessibleLabel(m_secondChoice[f],
                               QStringLiteral("%1: 둘째의 %2").arg(label, m_secondChoice[f]->text()));
        group->addButton(m_firstChoice[f]);
        group->addButton(m_secondChoice[f]);
        (defaults[f] == Side::First ? m_firstChoice[f] : m_secondChoice[f])->setChecked(true);
        grid->addWidget(m_firstChoice[f], row, 1);
        grid->addWidget(m_secondChoice[f], row, 2);
        if (previous)
            setTabOrder(previous, m_firstChoice[f]);
        setTabOrder(m_firstChoice[f], m_secondChoice[f]);
        previous = m_secondChoice[f];
        ++row;
    }
    outer->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_mergeButton = ui::named(ui::pushButton(QStringLiteral("합치기"), this), "mergeButton");
    m_mergeButton->setDefault(true);
    connect(m_mergeButton, &QPushButton::clicked, this, &MergeDialog::merge);
    buttons->addWidget(m_mergeButton);
    m_cancelButton = ui::named(ui::pushButton(QStringLiteral("취소"), this), "cancelButton");
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(m_cancelButton);
    outer->addLayout(buttons);
    if (previous)
        setTabOrder(previous, m_mergeButton);
    setTabOrder(m_mergeButton, m_cancelButton);
    setThemedControls(theme, {});
}

MergeChoices MergeDialog::choices() const
{
    MergeChoices c;
    c.fill(Side::First);
    for (size_t f = 0; f < c.size(); ++f) {
        if (m_secondChoice[f] && m_secondChoice[f]->isChecked())
            c[f] = Side::Second;
    }
    return c;
}

void MergeDialog::merge()
{
    const QString firstName = store::fieldText(m_first, Field::Name);
    const QString secondName = store::fieldText(m_second, Field::Name);
    if (ui::MessageBox::show(this, kCaption, mergeQuestion(firstName, secondName), ui::Icon::Question,
                             ui::Buttons::YesNoDefaultNo)
        != ui::Answer::Yes)
        return;
    const store::PersonRecord person = mergedRecord(m_first, m_second, choices(), io::Clock::now());
    const MergeResult r = mergePeople(m_store, m_firstIndex, m_first, m_secondIndex, m_second, person);
    switch (r.outcome) {
    case MergeOutcome::Merged:
        emit merged();
        accept();
        return;
    case MergeOutcome::StateFailed:
        emit merged();
        ui::MessageBox::show(this, kCaption,
                             QStringLiteral("합쳤으나 동기화 정보를 고치지 못했습니다: %1").arg(r.error),
                             ui::Icon::Warning, ui::Buttons::Ok);
        accept();
        return;
    case MergeOutcome::NoRoom:
        ui::MessageBox::show(this, store::kNoRoomCaption, store::kNoRoomText, ui::Icon::Warning,
                             ui::Buttons::Ok);
        return;
    case MergeOutcome::BookChanged:
    case MergeOutcome::NoRecord:
        ui::MessageBox::show(this, store::kBookChangedCaption, store::kBookChangedText, ui::Icon::Warning,
                             ui::Buttons::Ok);
        emit merged(); // the list is loaded again
        reject();
        return;
    case MergeOutcome::BackupFailed:
    case MergeOutcome::BackupUnlisted:
        ui::MessageBox::show(this, kCaption,
                             QStringLiteral("오늘의 백업을 만들지 못해 합치지 않았습니다: %1").arg(r.error),
                             ui::Icon::Error, ui::Buttons::Ok);
        return;
    case MergeOutcome::CardFailed:
    case MergeOutcome::Failed:
        ui::MessageBox::show(this, kCaption,
                             QStringLiteral("합치지 못했습니다. 주소록은 그대로입니다: %1").arg(r.error),
                             ui::Icon::Error, ui::Buttons::Ok);
        return;
    }
}

} // namespace vexal::duplicates
