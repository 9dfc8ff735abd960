#include "backup/TRestoreForm.h"

#include "backup/Backup.h"
#include "main/TMainForm.h"
#include "ui/Accessible.h"
#include "ui/FlatControls.h"
#include "ui/MessageBox.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vexal::backup {

using ui::Answer;
using ui::Buttons;
using ui::Icon;
using ui::MessageBox;

TRestoreForm::TRestoreForm(main::TMainForm *main)
    : QDialog(main, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                        | Qt::WindowCloseButtonHint),
      m_main(main)
{
    setObjectName(QStringLiteral("RestoreForm"));
    setWindowTitle(QStringLiteral("백업 데이타 복원하기"));
    setModal(true);

    auto *outer = new QVBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->setSpacing(0);

    // The caption strip: a white label on a stripe in the theme's border colour.
    Shape2 = new ui::TShape(this);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setFixedHeight(20);
    auto *strip = new QHBoxLayout(Shape2);
    strip->setContentsMargins(8, 0, 8, 0);
    Label2 = new QLabel(QStringLiteral("날짜별 백업한 파일명"), Shape2);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    QPalette white = Label2->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    Label2->setPalette(white);
    strip->addWidget(Label2);
    ui::setAccessibleLabel(Shape2, Label2->text());
    outer->addWidget(Shape2);

    ListBox1 = new ui::TFlatListBox(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setFixedSize(240, 180);
    ui::setBuddyLabel(Label2, ListBox1);
    outer->addWidget(ListBox1);
    outer->addSpacing(8);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addStretch(1);
    Button1 = new QPushButton(QStringLiteral("복원 하기"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    ui::setAccessibleLabel(Button1, Button1->text());
    connect(Button1, &QPushButton::clicked, this, &TRestoreForm::Button1Click);
    buttons->addWidget(Button1);
    Button2 = new QPushButton(QStringLiteral("취소"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(false);
    ui::setAccessibleLabel(Button2, Button2->text());
    connect(Button2, &QPushButton::clicked, this, &TRestoreForm::Button2Click);
    buttons->addWidget(Button2);
    outer->addLayout(buttons);

    setTabOrder(ListBox1, Button1);
    setTabOrder(Button1, Button2);

    FormCreate();
}

void TRestoreForm::FormCreate()
{
    // A missing or unreadable list leaves the box empty without a word.
    ListBox1->addItems(ReadBackupList());
}

void TRestoreForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (!m_placed && m_main) {
        m_placed = true;
        QRect frame = frameGeometry();
        frame.moveCenter(m_main->frameGeometry().center());
        move(frame.topLeft());
    }
    FormActivate();
}

bool TRestoreForm::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

void TRestoreForm::FormActivate()
{
    if (!m_main)
        return;
    const quint32 border = m_main->ThemeBorderColor;
    ListBox1->setColorBorderValue(border);
    Shape2->setPenColorValue(border);
    Shape2->setBrushColorValue(border);
}

void TRestoreForm::Button1Click()
{
    QListWidgetItem *chosen = ListBox1->currentItem();
    if (chosen && !chosen->isSelected())
        chosen = nullptr;
    const QString line = chosen ? chosen->text() : QString();

    // The question comes first, also when nothing is chosen.
    if (MessageBox::show(this, kRestoreAskText, kRestoreCaption, Icon::Information, Buttons::OkCancel)
        != Answer::Ok)
        return;
    if (!chosen) {
        MessageBox::show(this, kRestoreNoChoiceText, kRestoreCaption, Icon::Warning, Buttons::Ok);
        return;
    }

    const RestoreResult result = RestoreBackup(m_main->Store, line);
    switch (result.outcome) {
    case RestoreOutcome::Restored:
        // As at start-up: count again, first page. Success is not announced.
        m_main->LoadList();
        accept();
        return;
    case RestoreOutcome::BadName:
        MessageBox::show(this, kRestoreBadNameText + QStringLiteral("\n\n") + result.error.message(),
                         kRestoreCaption, Icon::Warning, Buttons::Ok);
        return;
    case RestoreOutcome::Missing:
        MessageBox::show(this, kRestoreMissingText + QStringLiteral("\n\n") + result.source,
                         kRestoreCaption, Icon::Warning, Buttons::Ok);
        return;
    case RestoreOutcome::Failed:
        MessageBox::show(this, kRestoreFailedText + QStringLiteral("\n\n") + result.error.message(),
                         kRestoreCaption, Icon::Error, Buttons::Ok);
        return;
    }
}

void TRestoreForm::Button2Click()
{
    reject();
}

} // namespace vexal::backup
