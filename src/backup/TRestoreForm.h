#pragma once

#include <QDialog>

class QEvent;
class QLabel;
class QPushButton;
class QShowEvent;

namespace vexal::main {
class TMainForm;
}

namespace vexal::ui {
class TFlatListBox;
class TShape;
}

namespace vexal::backup {

// The restore dialog, "백업 데이타 복원하기": lists the backups named in Backup.DBT and puts the
// chosen one in place of the main window's DBZ file, after which the main window loads the
// list again as at start-up. The list is read once, when the dialog is made. A restore that
// cannot be done is reported and leaves the DBZ file as it was; the dialog then stays open so
// that another backup can be chosen.
class TRestoreForm : public QDialog {
    Q_OBJECT

public:
    explicit TRestoreForm(main::TMainForm *main);

public slots:
    void Button1Click(); // 복원 하기
    void Button2Click(); // 취소
    // The theme: the main window's border colour on the list and the caption strip. Runs each
    // time the dialog becomes active.
    void FormActivate();

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void FormCreate();

    main::TMainForm *m_main;
    ui::TShape *Shape2 = nullptr;
    QLabel *Label2 = nullptr;
    ui::TFlatListBox *ListBox1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    bool m_placed = false;
};

} // namespace vexal::backup
