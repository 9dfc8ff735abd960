#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QShowEvent;
class QTabWidget;

namespace vexal::main {
class TMainForm;
}

namespace vexal::ui {
class TFlatButton;
class TFlatCheckBox;
class TFlatComboBox;
class TFlatEdit;
class TFlatListBox;
class TFlatMaskEdit;
class TFlatMemo;
class TFlatSpinEditInteger;
}

namespace vexal::settings {

class TSetupColorPicker;

// The setup dialog, "환경 설정": the display and database options and the user name (stored
// by "[저장]"), the print template, the start-up password and the colour theme (each stored at
// once by the buttons of its own tab). Built anew for every opening from the settings file and
// the password file; shown modally, centred on the main window.
class TSetupForm : public QDialog {
    Q_OBJECT

public:
    explicit TSetupForm(main::TMainForm *main);

public slots:
    void Button1Click(); // [저장]
    void Button2Click(); // [종료]
    void BitBtn3Click(); // [기본]
    void TabSheet2Show(); // the template tab comes to the front
    void FlatButton1Click(); // [미리 보기]
    void FlatButton2Click(); // [템플릿 설정]
    void Button3Click(); // 사용자 설정
    void Button4Click(); // 사용자 해제
    void TabSheet4Show(); // the colour tab comes to the front
    void FlatColorComboBox1Change(quint32 color); // border colour picked
    void FlatColorComboBox2Change(quint32 color); // face colour picked
    void FlatButton3Click(); // 적 용
    void FlatButton4Click(); // 기 본

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildOptionsTab();
    QWidget *buildTemplateTab();
    QWidget *buildPasswordTab();
    QWidget *buildColourTab();
    void FormCreate();
    void tabChanged(int index);
    void showPasswordState();

    main::TMainForm *m_main;
    bool m_shown = false;

    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QWidget *TabSheet3 = nullptr;
    QWidget *TabSheet4 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *BitBtn3 = nullptr;

    // 뮤렌 환경
    ui::TFlatCheckBox *CheckBox2 = nullptr;     // Detail
    ui::TFlatCheckBox *CheckBox1 = nullptr;     // FPos
    ui::TFlatCheckBox *FlatCheckBox2 = nullptr; // ProcessWindow
    ui::TFlatCheckBox *FlatCheckBox1 = nullptr; // Sound
    ui::TFlatSpinEditInteger *SpinEdit1 = nullptr; // DataNum
    ui::TFlatEdit *Edit2 = nullptr;                // FileName

    // 템플릿 선택
    ui::TFlatListBox *ListBox1 = nullptr;
    ui::TFlatButton *FlatButton1 = nullptr;
    ui::TFlatButton *FlatButton2 = nullptr;

    // 암호 설정
    ui::TFlatEdit *Edit4 = nullptr; // user name
    ui::TFlatEdit *Edit5 = nullptr; // password
    ui::TFlatButton *Button3 = nullptr;
    ui::TFlatButton *Button4 = nullptr;
    QLabel *PasswordState = nullptr;
    ui::TFlatMemo *Memo1 = nullptr;

    // 색상 옵션
    TSetupColorPicker *FlatColorComboBox1 = nullptr; // border
    TSetupColorPicker *FlatColorComboBox2 = nullptr; // face
    ui::TFlatButton *FlatButton3 = nullptr;
    ui::TFlatButton *FlatButton4 = nullptr;
    ui::TFlatComboBox *FlatComboBox1 = nullptr; // the preview
    ui::TFlatEdit *FlatEdit1 = nullptr;
    ui::TFlatMaskEdit *FlatMaskEdit1 = nullptr;
    ui::TFlatMemo *FlatMemo1 = nullptr;
};

} // namespace vexal::settings
