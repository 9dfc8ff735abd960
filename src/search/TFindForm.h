#pragma once

#include <QDialog>

class QPushButton;
class QShowEvent;

namespace vexal::main {
class TMainForm;
}

namespace vexal::ui {
class TFlatComboBox;
class TFlatEdit;
}

namespace vexal::search {

// The find dialog, "뮤렌 검색": finds the first person whose chosen field (one of six) is
// exactly the typed text and shows that person in the main window's detail panel, leaving the
// list, its selection and the page as they are. Reports a hit as well as a miss and stays
// open for the next search.
class TFindForm : public QDialog {
    Q_OBJECT

public:
    explicit TFindForm(main::TMainForm *main);

public slots:
    void Edit1Click();   // every click empties the search box
    void Button1Click(); // 검색 시작

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Runs once, when the dialog is first shown: the first field chosen, the theme colours.
    void FormActivate();

    main::TMainForm *m_main;
    ui::TFlatComboBox *ComboBox1 = nullptr; // the field to search
    ui::TFlatEdit *Edit1 = nullptr;         // the text to find
    QPushButton *Button1 = nullptr;
    bool m_activated = false;
};

} // namespace vexal::search
