#pragma once

#include "settings/Theme.h"

#include <QDialog>

class QEvent;
class QLabel;
class QPushButton;
class QShowEvent;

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
class RestoreDialog : public QDialog {
    Q_OBJECT

public:
    RestoreDialog(store::PersonStore &store, const settings::Theme &theme, QWidget *parent);

signals:
    // The DBZ file is now the chosen backup.
    void bookReplaced();

public slots:
    void restore(); // 복원 하기
    void cancel();  // 취소
    // The theme: its border colour on the list and the caption strip. Runs each
    // time the dialog becomes active.
    void applyTheme();

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void fillList();

    store::PersonStore &m_store;
    const settings::Theme &m_theme;
    ui::ColorStrip *m_captionStrip = nullptr;
    QLabel *m_caption = nullptr;
    ui::FlatListBox *m_backupList = nullptr;
    QPushButton *m_restoreButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    bool m_placed = false;
};

} // namespace vexal::backup
