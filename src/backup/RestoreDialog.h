#pragma once

#include "ui/ProgramDialog.h"

class QLabel;
class QPushButton;

namespace vexal::store {
class PersonStore;
}

namespace vexal::ui {
class FlatListBox;
class ColorStrip;
} // namespace vexal::ui

namespace vexal::backup {

// The restore dialog, "백업 데이타 복원하기": lists the backups named in Backup.DBT and puts the
// chosen one in place of the address book's DBZ file, after which the opener loads the list
// again as at start-up (bookReplaced()). The list is read once, when the dialog is made. A restore that
// cannot be done is reported and leaves the DBZ file as it was; the dialog then stays open so
// that another backup can be chosen.
class RestoreDialog : public ui::ProgramDialog {
    Q_OBJECT

public:
    RestoreDialog(store::PersonStore &store, const ui::Theme &theme, QWidget *parent);

signals:
    // The DBZ file is now the chosen backup.
    void bookReplaced();

public slots:
    void restore(); // 복원 하기
    void cancel();  // 취소

private:
    void fillList();

    store::PersonStore &m_store;
    ui::ColorStrip *m_captionStrip = nullptr;
    QLabel *m_caption = nullptr;
    ui::FlatListBox *m_backupList = nullptr;
    QPushButton *m_restoreButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};

} // namespace vexal::backup
