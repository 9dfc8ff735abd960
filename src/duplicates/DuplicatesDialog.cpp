#include "duplicates/DuplicatesDialog.h"

#include "duplicates/MergeDialog.h"
#include "store/PersonStore.h"
#include "text/Cp949.h"
#include "ui/Accessible.h"
#include "ui/MessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vexal::duplicates {

namespace {

const QString kCaption = QStringLiteral("중복 찾기");

} // namespace

DuplicatesDialog::DuplicatesDialog(store::PersonStore &store, const ui::Theme &theme, QWidget *parent)
    : ProgramDialog(QStringLiteral("duplicatesDialog"), kCaption,
                    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint,
                    parent),
      m_store(store), m_theme(theme)
{
    auto *outer = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("한 사람일 듯한 두 사람"), this);
    outer->addWidget(heading);
    m_pairList = new QTreeWidget(this);
    m_pairList->setObjectName(QStringLiteral("pairList"));
    m_pairList->setRootIsDecorated(false);
    m_pairList->setUniformRowHeights(true);
    m_pairList->setHeaderLabels({QStringLiteral("첫째"), QStringLiteral("둘째"), QStringLiteral("까닭")});
    m_pairList->setMinimumSize(480, 260);
    ui::setBuddyLabel(heading, m_pairList);
    connect(m_pairList, &QTreeWidget::itemActivated, this, &DuplicatesDialog::mergeChosen);
    outer->addWidget(m_pairList);
    m_countLabel = new QLabel(this);
    m_countLabel->setObjectName(QStringLiteral("countLabel"));
    outer->addWidget(m_countLabel);

    auto *buttons = new QHBoxLayout;
    m_distinctButton = ui::named(ui::pushButton(QStringLiteral("다른 사람"), this), "distinctButton");
    connect(m_distinctButton, &QPushButton::clicked, this, &DuplicatesDialog::markDistinct);
    buttons->addWidget(m_distinctButton);
    m_mergeButton = ui::named(ui::pushButton(QStringLiteral("합치기…"), this), "mergeButton");
    connect(m_mergeButton, &QPushButton::clicked, this, &DuplicatesDialog::mergeChosen);
    buttons->addWidget(m_mergeButton);
    buttons->addStretch(1);
    m_closeButton = ui::named(ui::pushButton(QStringLiteral("닫기"), this), "closeButton");
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(m_closeButton);
    outer->addLayout(buttons);
    setTabOrder(m_pairList, m_distinctButton);
    setTabOrder(m_distinctButton, m_mergeButton);
    setTabOrder(m_mergeButton, m_closeButton);
    setThemedControls(theme, {});
    fillList();
}

void DuplicatesDialog::fillList()
{
    m_pairList->clear();
    QSet<QByteArray> distinct;
    io::Status s = readDistinctPairs(distinctPairsPath(m_store.fileName()), &distinct);
    if (s) {
        m_list = findDuplicates(m_store.fileName(), distinct);
        s = m_list.status;
    }
    if (!s) {
        m_list = DuplicateList();
        m_countLabel->setText(QStringLiteral("주소록을 읽지 못했습니다: %1").arg(s.message()));
        return;
    }
    const size_t shown = std::min<size_t>(m_list.pairs.size(), kMostShown);
    for (size_t i = 0; i < shown; ++i) {
        const DuplicatePair &pair = m_list.pairs[i];
        QString firstName;
        QString secondName;
        if (io::Status named = pairNames(m_store.fileName(), pair, &firstName, &secondName); !named)
            break;
        auto *item = new QTreeWidgetItem(m_pairList, {firstName, secondName, reasonText(pair.reasons)});
        item->setData(0, Qt::UserRole, static_cast<qlonglong>(i));
    }
    if (QTreeWidgetItem *first = m_pairList->topLevelItem(0))
        m_pairList->setCurrentItem(first);
    for (int c = 0; c < m_pairList->columnCount(); ++c)
        m_pairList->resizeColumnToContents(c);
    if (m_list.pairs.empty())
        m_countLabel->setText(QStringLiteral("한 사람일 듯한 두 사람이 없습니다."));
    else if (m_list.pairs.size() > shown)
        m_countLabel->setText(
            QStringLiteral("%1쌍 가운데 처음 %2쌍입니다.").arg(m_list.pairs.size()).arg(shown));
    else
        m_countLabel->setText(QStringLiteral("%1쌍").arg(m_list.pairs.size()));
}

const DuplicatePair *DuplicatesDialog::chosenPair() const
{
    const QTreeWidgetItem *item = m_pairList->currentItem();
    if (!item)
        return nullptr;
    return &m_list.pairs.at(static_cast<size_t>(item->data(0, Qt::UserRole).toLongLong()));
}

void DuplicatesDialog::markDistinct()
{
    const QTreeWidgetItem *item = m_pairList->currentItem();
    if (!item)
        return;
    const io::Status s = addDistinctPair(distinctPairsPath(m_store.fileName()), text::toCp949(item->text(0)),
                                         text::toCp949(item->text(1)));
    if (!s) {
        ui::MessageBox::show(this, kCaption, QStringLiteral("기억해 두지 못했습니다: %1").arg(s.message()),
                             ui::Icon::Error, ui::Buttons::Ok);
        return;
    }
    fillList();
}

void DuplicatesDialog::mergeChosen()
{
    const DuplicatePair *pair = chosenPair();
    if (!pair)
        return;
    store::PersonRecord first;
    store::PersonRecord second;
    io::Status s = m_store.readRecord(pair->first, &first);
    if (s)
        s = m_store.readRecord(pair->second, &second);
    if (!s) {
        ui::MessageBox::show(this, kCaption, QStringLiteral("주소록을 읽지 못했습니다: %1").arg(s.message()),
                             ui::Icon::Warning, ui::Buttons::Ok);
        return;
    }
    MergeDialog dialog(m_store, pair->first, first, pair->second, second, m_theme, this);
    bool changed = false;
    connect(&dialog, &MergeDialog::merged, this, [&changed] { changed = true; });
    dialog.exec();
    if (changed) {
        emit bookChanged();
        fillList();
    }
}

} // namespace vexal::duplicates
