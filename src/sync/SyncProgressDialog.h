#pragma once

#include "sync/CardSync.h"
#include "ui/ProgressDialog.h"

class QLabel;
class QPushButton;

namespace vexal::store {
class AddressBook;
}

namespace vexal::sync {

// The sync's progress window "주소록 동기화중...": runs one sync while its bar moves, shows what
// the sync is doing below the picture, and stops the sync at its next step when "취소" is
// pressed (the book is then as it was). The opener reads report() once the window has closed.
class SyncProgressDialog : public ui::ProgressDialog {
    Q_OBJECT

public:
    // `options` as the sync takes them; their cancel check and progress report are this
    // window's own.
    SyncProgressDialog(store::AddressBook &book, const SyncOptions &options, QWidget *parent);

    const SyncReport &report() const { return m_report; }
    bool cancelRequested() const { return m_cancelRequested; }

public slots:
    void requestCancel();

protected:
    void doWork() override;

private:
    store::AddressBook &m_book;
    SyncOptions m_options;
    SyncReport m_report;
    QLabel *m_stepLabel = nullptr;
    QPushButton *m_cancelButton = nullptr;
    bool m_cancelRequested = false;
};

} // namespace vexal::sync
