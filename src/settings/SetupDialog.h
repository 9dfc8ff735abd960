#pragma once

#include "ui/ProgramDialog.h"

class QLabel;
class QListWidgetItem;
class QPushButton;
class QTabWidget;

namespace vexal::ui {
class FlatButton;
class FlatCheckBox;
class FlatComboBox;
class FlatEdit;
class FlatListBox;
class FlatMaskEdit;
class FlatMemo;
class FlatSpinBox;
} // namespace vexal::ui

namespace vexal::settings {

class ColorPicker;

// The setup dialog, "환경 설정": the display and database options and the user name (stored
// by "[저장]"), the print template, the start-up password and the colour theme (each stored at
// once by the buttons of its own tab). Built anew for every opening from the settings file and
// the password file; shown modally, centred on its parent.
class SetupDialog : public ui::ProgramDialog {
    Q_OBJECT

public:
    // `theme`: the theme in force, which the colour tab starts from.
    SetupDialog(const ui::Theme &theme, QWidget *parent);

signals:
    // New theme colours were written to the settings file: the opener applies them.
    void themeChanged();

public slots:
    void save();                            // [저장]
    void closeDialog();                     // [종료]
    void restoreDefaults();                 // [기본]
    void showTemplates();                   // the template tab comes to the front
    void previewTemplate();                 // [미리 보기]
    void chooseTemplate();                  // [템플릿 설정]
    void setUser();                         // 사용자 설정
    void clearUser();                       // 사용자 해제
    void showColours();                     // the colour tab comes to the front
    void borderColourPicked(quint32 color); // border colour picked
    void faceColourPicked(quint32 color);   // face colour picked
    void applyColours();                    // 적 용
    void defaultColours();                  // 기 본

private:
    QWidget *buildOptionsTab();
    QWidget *buildTemplateTab();
    QWidget *buildPasswordTab();
    QWidget *buildColourTab();
    void loadOptions();
    void tabChanged(int index);
    void showPasswordState();
    // The template entry the user selected in the list; none when no entry is selected.
    const QListWidgetItem *chosenTemplate() const;

    const ui::Theme &m_theme;

    QTabWidget *m_tabs = nullptr;
    QWidget *m_optionsTab = nullptr;
    QWidget *m_templateTab = nullptr;
    QWidget *m_passwordTab = nullptr;
    QWidget *m_colourTab = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QPushButton *m_defaultsButton = nullptr;

    // 뮤렌 환경
    ui::FlatCheckBox *m_detailCheck = nullptr;   // Detail
    ui::FlatCheckBox *m_positionCheck = nullptr; // FPos
    ui::FlatCheckBox *m_hideWorkCheck = nullptr; // ProcessWindow
    ui::FlatCheckBox *m_soundOffCheck = nullptr; // Sound
    ui::FlatSpinBox *m_pageSizeSpin = nullptr;   // DataNum
    ui::FlatEdit *m_fileNameEdit = nullptr;      // FileName

    // 템플릿 선택
    ui::FlatListBox *m_templateList = nullptr;
    ui::FlatButton *m_previewButton = nullptr;
    ui::FlatButton *m_chooseTemplateButton = nullptr;

    // 암호 설정
    ui::FlatEdit *m_userNameEdit = nullptr; // user name
    ui::FlatEdit *m_passwordEdit = nullptr; // password
    ui::FlatButton *m_setUserButton = nullptr;
    ui::FlatButton *m_clearUserButton = nullptr;
    QLabel *m_passwordState = nullptr;
    ui::FlatMemo *m_passwordNote = nullptr;

    // 색상 옵션
    ColorPicker *m_borderPicker = nullptr; // border
    ColorPicker *m_facePicker = nullptr;   // face
    ui::FlatButton *m_applyColoursButton = nullptr;
    ui::FlatButton *m_defaultColoursButton = nullptr;
    ui::FlatComboBox *m_previewCombo = nullptr; // the preview
    ui::FlatEdit *m_previewEdit = nullptr;
    ui::FlatMaskEdit *m_previewMaskEdit = nullptr;
    ui::FlatMemo *m_previewMemo = nullptr;
};

} // namespace vexal::settings
