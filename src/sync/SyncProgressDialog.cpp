#include "sync/SyncProgressDialog.h"

#include "io/Clock.h"
#include "store/AddressBook.h"
#include "ui/Accessible.h"
#include "ui/Icons.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace vexal::sync {

SyncProgressDialog::SyncProgressDialog(store::AddressBook &book, const SyncOptions &options, QWidget *parent)
    : ui::ProgressDialog(parent), m_book(book), m_options(options)
{
    setObjectName(QStringLiteral("syncProgressDialog"));
    setWindowTitle(QStringLiteral("주소록 동기화중..."));
    setContents(ui::loadingPicture(128),
                QStringLiteral("주소록 동기화중...\n잠시만 기다려 주시기 바랍니다."));

    // What the sync is doing now, in its own words; long names are cut at the window's edge.
    m_stepLabel = new QLabel(this);
    m_stepLabel->setObjectName(QStringLiteral("stepLabel"));
    m_stepLabel->setMinimumWidth(1);
    m_stepLabel->setTextFormat(Qt::PlainText);
    ui::setAccessibleLabel(m_stepLabel, QStringLiteral("진행 상황"));

    m_cancelButton = new QPushButton(QStringLiteral("취소"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setAccessibleName(m_cancelButton->text());
    connect(m_cancelButton, &QPushButton::clicked, this, &SyncProgressDialog::requestCancel);

    auto *column = qobject_cast<QBoxLayout *>(layout());
    column->insertWidget(1, m_stepLabel);
    column->addWidget(m_cancelButton, 0, Qt::AlignRight);
    setFixedSize(360, 300);

    m_options.cancelled = [this] { return m_cancelRequested; };
    m_options.progress = [this](const QString &what) {
        if (m_cancelRequested)
            return;
        m_stepLabel->setText(
            m_stepLabel->fontMetrics().elidedText(what, Qt::ElideRight, m_stepLabel->width()));
    };
    // The program holds the book's lock for as long as it runs, and this window is modal: no
    // other writer can reach the book while the sync runs, so the sync takes no lock of its own
    // (a second lock on the same file from this process would wait for itself).
}

void SyncProgressDialog::requestCancel()
{
    m_cancelRequested = true;
    m_cancelButton->setEnabled(false);
    m_stepLabel->setText(QStringLiteral("취소하는 중입니다..."));
}

void SyncProgressDialog::doWork()
{
    m_report = syncAddressBook(m_book.store(), m_options, io::Clock::now());
    m_cancelButton->setEnabled(false);
}

} // namespace vexal::sync
