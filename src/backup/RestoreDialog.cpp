#include "backup/RestoreDialog.h"

#include "backup/Backup.h"
#include "ui/Accessible.h"
#include "ui/FlatControls.h"
#include "ui/MessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vexal::backup {

using ui::Answer;
using ui::Buttons;
using ui::Icon;
using ui::MessageBox;

RestoreDialog::RestoreDialog(store::PersonStore &store, const ui::Theme &theme, QWidget *parent)
    : ProgramDialog(QStringLiteral("restoreDialog"), QStringLiteral("백업 데이타 복원하기"),
                    Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint,
                    parent),
      m_store(store)
{
    auto *outer = new QVBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->setSpacing(0);

    // The caption strip: a white label on a stripe in the theme's border colour.
    m_captionStrip = new ui::ColorStrip(this);
    m_captionStrip->setObjectName(QStringLiteral("captionStrip"));
    m_captionStrip->setFixedHeight(20);
    auto *strip = new QHBoxLayout(m_captionStrip);
    strip->setContentsMargins(8, 0, 8, 0);
    m_caption = new QLabel(QStringLiteral("날짜별 백업한 파일명"), m_captionStrip);
    m_caption->setObjectName(QStringLiteral("caption"));
    m_caption->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    QPalette white = m_caption->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    m_caption->setPalette(white);
    strip->addWidget(m_caption);
    ui::setAccessibleLabel(m_captionStrip, m_caption->text());
    outer->addWidget(m_captionStrip);

    m_backupList = new ui::FlatListBox(this);
    m_backupList->setObjectName(QStringLiteral("backupList"));
    m_backupList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_backupList->setFixedSize(240, 180);
    ui::setBuddyLabel(m_caption, m_backupList);
    outer->addWidget(m_backupList);
    outer->addSpacing(8);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addStretch(1);
    m_restoreButton = new QPushButton(QStringLiteral("복원 하기"), this);
    m_restoreButton->setObjectName(QStringLiteral("restoreButton"));
    m_restoreButton->setDefault(true);
    ui::setAccessibleLabel(m_restoreButton, m_restoreButton->text());
    connect(m_restoreButton, &QPushButton::clicked, this, &RestoreDialog::restore);
    buttons->addWidget(m_restoreButton);
    m_cancelButton = new QPushButton(QStringLiteral("취소"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setAutoDefault(false);
    ui::setAccessibleLabel(m_cancelButton, m_cancelButton->text());
    connect(m_cancelButton, &QPushButton::clicked, this, &RestoreDialog::cancel);
    buttons->addWidget(m_cancelButton);
    outer->addLayout(buttons);

    setTabOrder(m_backupList, m_restoreButton);
    setTabOrder(m_restoreButton, m_cancelButton);
    setThemedControls(theme, {m_backupList, m_captionStrip});

    fillList();
}

void RestoreDialog::fillList()
{
    // A missing or unreadable list leaves the box empty without a word.
    m_backupList->addItems(readBackupList());
}

void RestoreDialog::restore()
{
    QListWidgetItem *chosen = m_backupList->currentItem();
    if (chosen && !chosen->isSelected())
        chosen = nullptr;
    const QString line = chosen ? chosen->text() : QString();

    // The question comes first, also when nothing is chosen.
    if (MessageBox::show(this, kRestoreCaption, kRestoreAskText, Icon::Information, Buttons::OkCancel)
        != Answer::Ok)
        return;
    if (!chosen) {
        MessageBox::show(this, kRestoreCaption, kRestoreNoChoiceText, Icon::Warning, Buttons::Ok);
        return;
    }

    const RestoreResult result = restoreBackup(m_store, line);
    switch (result.outcome) {
    case RestoreOutcome::Restored:
        // As at start-up: count again, first page. Success is not announced.
        emit bookReplaced();
        accept();
        return;
    case RestoreOutcome::BadName:
        MessageBox::show(this, kRestoreCaption,
                         kRestoreBadNameText + QStringLiteral("\n\n") + result.error.message(), Icon::Warning,
                         Buttons::Ok);
        return;
    case RestoreOutcome::Missing:
        MessageBox::show(this, kRestoreCaption, kRestoreMissingText + QStringLiteral("\n\n") + result.source,
                         Icon::Warning, Buttons::Ok);
        return;
    case RestoreOutcome::NotABook:
        MessageBox::show(this, kRestoreCaption,
                         kRestoreNotABookText + QStringLiteral("\n\n") + result.error.message(),
                         Icon::Warning, Buttons::Ok);
        return;
    case RestoreOutcome::Failed:
        MessageBox::show(this, kRestoreCaption,
                         kRestoreFailedText + QStringLiteral("\n\n") + result.error.message(), Icon::Error,
                         Buttons::Ok);
        return;
    }
}

void RestoreDialog::cancel()
{
    reject();
}

} // namespace vexal::backup
