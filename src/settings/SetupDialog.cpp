#include "settings/SetupDialog.h"

#include "access/PasswordEcho.h"
#include "access/PasswordFile.h"
#include "settings/ColorPicker.h"
#include "settings/ColorText.h"
#include "settings/Settings.h"
#include "settings/SetupOptions.h"
#include "text/Cp949.h"
#include "ui/Accessible.h"
#include "ui/FlatControls.h"
#include "ui/Hints.h"
#include "ui/Icons.h"
#include "ui/MessageBox.h"
#include "ui/Shell.h"
#include "ui/WaitCursor.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vexal::settings {

using ui::Buttons;
using ui::Icon;
using ui::labelFor;
using ui::MessageBox;
using ui::named;

namespace {

const QString kPasswordOn = QStringLiteral("암호가 설정되어 있습니다.");
const QString kPasswordOff = QStringLiteral("설정된 암호가 없습니다.");

// The three large buttons on the right: a picture above the caption.
class BigButton : public QPushButton {
public:
    BigButton(const QIcon &picture, const QString &caption, QWidget *parent)
        : QPushButton(picture, caption, parent)
    {
        setIconSize(QSize(32, 32));
    }

    // The height stacks margin, picture, gap, caption and margin: with a caption 15 pixels high
    // that is 12 + 32 + 6 + 15 + 12 = 77. The width leaves 12 pixels on either side of the caption
    // but does not go below 84, so short captions still give large buttons. The gap of 6 is used
    // again in paintEvent() and must be changed there too.
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        const int width = qMax(metrics.horizontalAdvance(text()) + 24, 84);
        return QSize(width, 12 + iconSize().height() + 6 + metrics.height() + 12);
    }
    // Keeps a layout from squeezing the button until picture and caption overlap.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        option.icon = QIcon();
        painter.drawControl(QStyle::CE_PushButton, option);

        const QSize picture = iconSize();
        const QFontMetrics metrics(font());
        const int top = (height() - picture.height() - 6 - metrics.height()) / 2;
        const QPixmap pixmap = icon().pixmap(picture, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        painter.drawPixmap((width() - picture.width()) / 2, top, pixmap);
        const QRect caption(0, top + picture.height() + 6, width(), metrics.height());
        painter.drawItemText(caption, Qt::AlignHCenter | Qt::AlignVCenter, palette(), isEnabled(), text(),
                             QPalette::ButtonText);
    }
};

using ui::WaitCursor;

} // namespace

SetupDialog::SetupDialog(const ui::Theme &theme, QWidget *parent)
    : ProgramDialog(QStringLiteral("setupDialog"), QStringLiteral("환경 설정"),
                    Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint, parent),
      m_theme(theme)
{
    auto *outer = new QHBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->setSpacing(8);

    m_tabs = named(new QTabWidget(this), "tabs");
    m_tabs->setAccessibleName(QStringLiteral("환경 설정"));
    m_tabs->setIconSize(QSize(16, 16));
    m_optionsTab = buildOptionsTab();
    m_templateTab = buildTemplateTab();
    m_passwordTab = buildPasswordTab();
    m_colourTab = buildColourTab();
    m_tabs->addTab(m_optionsTab, ui::toolIcon(ui::ToolIcon::Setup), QStringLiteral("뮤렌 환경"));
    m_tabs->addTab(m_templateTab, ui::toolIcon(ui::ToolIcon::Print), QStringLiteral("템플릿 선택"));
    m_tabs->addTab(m_passwordTab, ui::personIcon(), QStringLiteral("암호 설정"));
    m_tabs->addTab(m_colourTab, ui::toolIcon(ui::ToolIcon::Edit), QStringLiteral("색상 옵션"));
    for (int i = 0; i < m_tabs->count(); ++i)
        m_tabs->widget(i)->setAccessibleName(m_tabs->tabText(i));
    m_tabs->setCurrentIndex(0);
    connect(m_tabs, &QTabWidget::currentChanged, this, &SetupDialog::tabChanged);
    outer->addWidget(m_tabs);

    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(8);
    m_saveButton =
        named(new BigButton(ui::toolIcon(ui::ToolIcon::Edit), QStringLiteral("[저장]"), this), "saveButton");
    m_saveButton->setDefault(true);
    m_defaultsButton = named(
        new BigButton(ui::toolIcon(ui::ToolIcon::Refresh), QStringLiteral("[기본]"), this), "defaultsButton");
    m_defaultsButton->setAutoDefault(false);
    m_closeButton =
        named(new BigButton(ui::toolIcon(ui::ToolIcon::Exit), QStringLiteral("[종료]"), this), "closeButton");
    m_closeButton->setAutoDefault(false);
    for (QPushButton *b : {m_saveButton, m_defaultsButton, m_closeButton}) {
        b->setAccessibleName(b->text());
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    connect(m_saveButton, &QPushButton::clicked, this, &SetupDialog::save);
    connect(m_closeButton, &QPushButton::clicked, this, &SetupDialog::closeDialog);
    connect(m_defaultsButton, &QPushButton::clicked, this, &SetupDialog::restoreDefaults);
    outer->addLayout(buttons);

    loadOptions();
}

QWidget *SetupDialog::buildOptionsTab()
{
    auto *page = named(new QWidget, "optionsTab");
    auto *layout = new QVBoxLayout(page);

    auto *screen = named(new QGroupBox(QStringLiteral("화면 설정 옵션"), page), "screenGroup");
    auto *checks = new QVBoxLayout(screen);
    m_detailCheck =
        named(new ui::FlatCheckBox(QStringLiteral("자세히 작성 폼 보이기"), screen), "detailCheck");
    m_positionCheck =
        named(new ui::FlatCheckBox(QStringLiteral("폼위치 항상 저장"), screen), "positionCheck");
    m_hideWorkCheck = named(new ui::FlatCheckBox(QStringLiteral("작업창 안보이기"), screen), "hideWorkCheck");
    ui::setHint(m_hideWorkCheck,
                QStringLiteral("추가/수정/삭제/정렬할때작업창이 뜨도록하시려면 체크하지 마세요."));
    m_soundOffCheck =
        named(new ui::FlatCheckBox(QStringLiteral("버튼 사운드 효과음 끄기"), screen), "soundOffCheck");
    ui::setHint(m_soundOffCheck, QStringLiteral("버튼 사운드를 끄시려면 체크하시기 바랍니다."));
    for (ui::FlatCheckBox *box : {m_detailCheck, m_positionCheck, m_hideWorkCheck, m_soundOffCheck}) {
        box->setAccessibleName(box->text());
        checks->addWidget(box);
    }
    layout->addWidget(screen);

    auto *database = named(new QGroupBox(QStringLiteral("데이타 베이스 환경"), page), "databaseGroup");
    auto *grid = new QGridLayout(database);
    m_pageSizeSpin = named(new ui::FlatSpinBox(database), "pageSizeSpin");
    grid->addWidget(labelFor(QStringLiteral("DB 표시 갯수:"), m_pageSizeSpin, database), 0, 0);
    grid->addWidget(m_pageSizeSpin, 0, 1);
    m_fileNameEdit = named(new ui::FlatEdit(database), "fileNameEdit");
    m_fileNameEdit->setMaxLength(8);
    ui::setHint(m_fileNameEdit,
                QStringLiteral("기본 DB 파일이 될 파일명을 적습니다.(확장자는 제외)\n"
                               "기본값은 VEXAL.DBZ 파일입니다."));
    grid->addWidget(labelFor(QStringLiteral("DB 파일명:"), m_fileNameEdit, database), 1, 0);
    grid->addWidget(m_fileNameEdit, 1, 1);
    grid->setColumnStretch(1, 1);
    layout->addWidget(database);
    layout->addStretch(1);
    return page;
}

QWidget *SetupDialog::buildTemplateTab()
{
    auto *page = named(new QWidget, "templateTab");
    auto *layout = new QVBoxLayout(page);
    auto *group = named(new QGroupBox(QStringLiteral("프린트 템플릿 파일 선택"), page), "templateGroup");
    auto *inner = new QVBoxLayout(group);
    m_templateList = named(new ui::FlatListBox(group), "templateList");
    ui::setAccessibleLabel(m_templateList, group->title());
    inner->addWidget(m_templateList, 1);
    auto *row = new QHBoxLayout;
    m_previewButton = named(new ui::FlatButton(QStringLiteral("[미리 보기]"), group), "previewButton");
    m_chooseTemplateButton =
        named(new ui::FlatButton(QStringLiteral("[템플릿 설정]"), group), "chooseTemplateButton");
    for (ui::FlatButton *b : {m_previewButton, m_chooseTemplateButton}) {
        b->setAutoDefault(false);
        b->setAccessibleName(b->text());
        row->addWidget(b);
    }
    inner->addLayout(row);
    connect(m_previewButton, &QPushButton::clicked, this, &SetupDialog::previewTemplate);
    connect(m_chooseTemplateButton, &QPushButton::clicked, this, &SetupDialog::chooseTemplate);
    layout->addWidget(group);
    return page;
}

QWidget *SetupDialog::buildPasswordTab()
{
    auto *page = named(new QWidget, "passwordTab");
    auto *layout = new QVBoxLayout(page);
    auto *group = named(new QGroupBox(QStringLiteral("사용자  암호 설정"), page), "passwordGroup");
    auto *grid = new QGridLayout(group);

    m_userNameEdit = named(new ui::FlatEdit(group), "userNameEdit");
    grid->addWidget(labelFor(QStringLiteral("사용자 이름:"), m_userNameEdit, group), 0, 0);
    grid->addWidget(m_userNameEdit, 0, 1);
    m_passwordEdit = named(new ui::FlatEdit(group), "passwordEdit");
    m_passwordEdit->setMaxLength(12);
    access::showAsAsterisks(m_passwordEdit);
    grid->addWidget(labelFor(QStringLiteral("암호 입력:"), m_passwordEdit, group), 1, 0);
    grid->addWidget(m_passwordEdit, 1, 1);

    auto *row = new QHBoxLayout;
    m_setUserButton = named(new ui::FlatButton(QStringLiteral("사용자 설정"), group), "setUserButton");
    m_clearUserButton = named(new ui::FlatButton(QStringLiteral("사용자 해제"), group), "clearUserButton");
    for (ui::FlatButton *b : {m_setUserButton, m_clearUserButton}) {
        b->setAutoDefault(false);
        b->setAccessibleName(b->text());
        row->addWidget(b);
    }
    grid->addLayout(row, 2, 0, 1, 2);
    connect(m_setUserButton, &QPushButton::clicked, this, &SetupDialog::setUser);
    connect(m_clearUserButton, &QPushButton::clicked, this, &SetupDialog::clearUser);

    // Whether the gate will ask at the next start (the password itself cannot be shown).
    m_passwordState = named(new QLabel(group), "passwordState");
    grid->addWidget(m_passwordState, 3, 0, 1, 2);

    m_passwordNote = named(new ui::FlatMemo(group), "passwordNote");
    m_passwordNote->setReadOnly(true);
    m_passwordNote->setPlainText(QStringList{
        QStringLiteral("뮤렌 2000 에서 지"), QStringLiteral("원하는 사용자 기능"), QStringLiteral("입니다."),
        QStringLiteral("뮤렌을 아무나 사용"), QStringLiteral("하지 못하게 보완을 "),
        QStringLiteral("하고싶은 분들께"), QStringLiteral("유용한 기능이니"),
        QStringLiteral("필요하신 분은설정"), QStringLiteral("하여 사용하세요")}
                                     .join(QLatin1Char('\n')));
    ui::setAccessibleLabel(m_passwordNote, QStringLiteral("암호 설정 안내"));
    grid->addWidget(m_passwordNote, 0, 2, 4, 1);
    grid->setColumnStretch(1, 1);
    layout->addWidget(group);
    layout->addStretch(1);
    return page;
}

QWidget *SetupDialog::buildColourTab()
{
    auto *page = named(new QWidget, "colourTab");
    auto *layout = new QVBoxLayout(page);
    auto *group = named(new QGroupBox(QStringLiteral("색상 설정"), page), "colourGroup");
    auto *grid = new QGridLayout(group);

    m_borderPicker = named(new ColorPicker(group), "borderPicker");
    grid->addWidget(labelFor(QStringLiteral("테두리 색상 변경:"), m_borderPicker, group), 0, 0);
    grid->addWidget(m_borderPicker, 0, 1);
    m_facePicker = named(new ColorPicker(group), "facePicker");
    grid->addWidget(labelFor(QStringLiteral("배경 색상 변경:"), m_facePicker, group), 1, 0);
    grid->addWidget(m_facePicker, 1, 1);
    connect(m_borderPicker, &ColorPicker::picked, this, &SetupDialog::borderColourPicked);
    connect(m_facePicker, &ColorPicker::picked, this, &SetupDialog::faceColourPicked);

    auto *row = new QHBoxLayout;
    m_applyColoursButton = named(new ui::FlatButton(QStringLiteral("적 용"), group), "applyColoursButton");
    m_defaultColoursButton =
        named(new ui::FlatButton(QStringLiteral("기 본"), group), "defaultColoursButton");
    for (ui::FlatButton *b : {m_applyColoursButton, m_defaultColoursButton}) {
        b->setAutoDefault(false);
        b->setAccessibleName(b->text());
        row->addWidget(b);
    }
    grid->addLayout(row, 2, 0, 1, 2);
    connect(m_applyColoursButton, &QPushButton::clicked, this, &SetupDialog::applyColours);
    connect(m_defaultColoursButton, &QPushButton::clicked, this, &SetupDialog::defaultColours);

    auto *preview = named(new QGroupBox(QStringLiteral("미리 보기"), group), "previewGroup");
    auto *samples = new QVBoxLayout(preview);
    m_previewCombo = named(new ui::FlatComboBox(preview), "previewCombo");
    m_previewCombo->setEditable(true);
    m_previewCombo->addItems({QStringLiteral("미리 보기"), QStringLiteral("Preview")});
    m_previewCombo->setCurrentIndex(-1);
    m_previewCombo->setEditText(QStringLiteral("미리 보기 콤보박스"));
    ui::setAccessibleLabel(m_previewCombo, QStringLiteral("미리 보기 콤보박스"));
    m_previewEdit = named(new ui::FlatEdit(preview), "previewEdit");
    m_previewEdit->setText(QStringLiteral("미리 보기 에디트"));
    ui::setAccessibleLabel(m_previewEdit, QStringLiteral("미리 보기 에디트"));
    m_previewMaskEdit = named(new ui::FlatMaskEdit(preview), "previewMaskEdit");
    m_previewMaskEdit->setText(QStringLiteral("미리 보기 마스크 에디트"));
    ui::setAccessibleLabel(m_previewMaskEdit, QStringLiteral("미리 보기 마스크 에디트"));
    m_previewMemo = named(new ui::FlatMemo(preview), "previewMemo");
    m_previewMemo->setPlainText(QStringLiteral("미리 보기 메모"));
    m_previewMemo->setFixedHeight(48);
    ui::setAccessibleLabel(m_previewMemo, QStringLiteral("미리 보기 메모"));
    samples->addWidget(m_previewCombo);
    samples->addWidget(m_previewEdit);
    samples->addWidget(m_previewMaskEdit);
    samples->addWidget(m_previewMemo);
    grid->addWidget(preview, 0, 2, 3, 1);
    grid->setColumnStretch(2, 1);
    layout->addWidget(group);
    layout->addStretch(1);
    return page;
}

void SetupDialog::loadOptions()
{
    const SetupOptions o = readSetupOptions(settingsFile());
    m_pageSizeSpin->setValue(o.dataNum);
    m_fileNameEdit->setText(o.fileName);
    m_userNameEdit->setText(o.userName);
    m_positionCheck->setChecked(o.fPos);
    m_detailCheck->setChecked(o.detail);
    m_soundOffCheck->setChecked(o.sound);
    m_hideWorkCheck->setChecked(o.processWindow);
    // The password box starts empty: only a hash of the password is kept.
    m_passwordEdit->clear();
    showPasswordState();
}

// Refills the two pages that are loaded on entry. For the colour page this sets the preview back
// to the colours of m_theme, so picks that were not applied are gone after a visit to another tab.
// The other pages keep what has been typed.
void SetupDialog::tabChanged(int index)
{
    QWidget *page = m_tabs->widget(index);
    if (page == m_templateTab)
        showTemplates();
    else if (page == m_colourTab)
        showColours();
}

void SetupDialog::showPasswordState()
{
    m_passwordState->setText(passwordSwitchedOn() ? kPasswordOn : kPasswordOff);
}

void SetupDialog::save()
{
    m_pageSizeSpin->interpretText();
    SetupOptions o;
    o.dataNum = m_pageSizeSpin->value();
    o.fileName = m_fileNameEdit->text();
    o.fPos = m_positionCheck->isChecked();
    o.detail = m_detailCheck->isChecked();
    o.userName = m_userNameEdit->text();
    o.sound = m_soundOffCheck->isChecked();
    o.processWindow = m_hideWorkCheck->isChecked();

    if (!pageSizeAllowed(o.dataNum)) {
        MessageBox::show(this, pageSizeRangeCaption(), pageSizeRangeText(), Icon::Warning, Buttons::Ok);
        m_tabs->setCurrentWidget(m_optionsTab);
        m_pageSizeSpin->setFocus();
        return;
    }
    if (!bookNameAllowed(o.fileName)) {
        MessageBox::show(this, bookNameRuleCaption(), bookNameRuleText(), Icon::Warning, Buttons::Ok);
        m_tabs->setCurrentWidget(m_optionsTab);
        m_fileNameEdit->setFocus();
        return;
    }
    if (QString label, characters; findUnencodable(o, &label, &characters)) {
        MessageBox::show(this, unencodableCaption(), unencodableText(label, characters), Icon::Warning,
                         Buttons::Ok);
        return;
    }
    IniFile ini = settingsFile();
    if (const io::Status s = writeSetupOptions(ini, o); !s) {
        MessageBox::standardError(this, s.message());
        return;
    }
    accept();
}

// Drops option changes that were not saved. Templates, passwords and colours set through their own
// buttons are already on disk and stay.
void SetupDialog::closeDialog()
{
    reject();
}

void SetupDialog::restoreDefaults()
{
    const SetupOptions d = defaultSetupOptions();
    m_pageSizeSpin->setValue(d.dataNum);
    m_fileNameEdit->setText(d.fileName);
    m_userNameEdit->setText(d.userName);
    m_positionCheck->setChecked(false);
    m_detailCheck->setChecked(false);
    m_soundOffCheck->setChecked(false);
    m_hideWorkCheck->setChecked(false);
    m_passwordEdit->clear();
    // The template and the colours are written at once; the boxes above only through "[저장]".
    IniFile ini = settingsFile();
    if (const io::Status s = writeSetupDefaults(ini); !s)
        MessageBox::standardError(this, s.message());
}

void SetupDialog::showTemplates()
{
    m_templateList->clear();
    const TemplateListing listing = listTemplates(templatesFolder());
    if (!listing.readable) {
        MessageBox::show(this, QStringLiteral("에러 발생"),
                         QStringLiteral("템플릿 디렉토리를 열수 없습니다."), Icon::Error, Buttons::Ok);
        return;
    }
    m_templateList->addItems(listing.names);
}

// Gives the entry the preview and choose buttons work on, or null when there is none, which both
// callers answer with a message. The list owns the item and showTemplates() deletes it, so use it
// at once and do not keep the pointer.
const QListWidgetItem *SetupDialog::chosenTemplate() const
{
    // Only an entry the user selected counts: Tab alone makes an entry current unselected.
    const QListWidgetItem *item = m_templateList->currentItem();
    return item && item->isSelected() ? item : nullptr;
}

void SetupDialog::previewTemplate()
{
    const QListWidgetItem *item = chosenTemplate();
    if (!item) {
        MessageBox::show(this, QStringLiteral("템플릿 미리 보기"),
                         QStringLiteral("미리 볼 템플릿을 목록에서 선택하여 주시기 바랍니다."), Icon::Warning,
                         Buttons::Ok);
        return;
    }
    ui::Shell::openFile(this, templatePath(templatesFolder(), item->text()));
}

void SetupDialog::chooseTemplate()
{
    const QListWidgetItem *item = chosenTemplate();
    if (!item || item->text().isEmpty() || !text::isCp949Encodable(item->text())) {
        MessageBox::show(this, QStringLiteral("프린트 템플릿 설정"),
                         QStringLiteral("프린트용 템플릿을 선택하여 주시기 바랍니다.."), Icon::Warning,
                         Buttons::Ok);
        return;
    }
    IniFile ini = settingsFile();
    if (const io::Status s = writeTemplateChoice(ini, item->text()); !s) {
        MessageBox::standardError(this, s.message());
        return;
    }
    MessageBox::show(this, QStringLiteral("프린트 템플릿 설정 완료"),
                     QStringLiteral("프린트용 템플릿이 설정되었습니다."), Icon::Information, Buttons::Ok);
}

void SetupDialog::setUser()
{
    if (m_passwordEdit->text().isEmpty()) {
        MessageBox::show(this, QStringLiteral("로그인 설정"), QStringLiteral("사용자 암호를 입력하세요."),
                         Icon::Warning, Buttons::Ok);
        return;
    }
    if (QString characters; !text::isCp949Encodable(m_userNameEdit->text(), &characters)) {
        MessageBox::show(this, QStringLiteral("로그인 설정"),
                         unencodableText(QStringLiteral("사용자 이름"), characters), Icon::Warning,
                         Buttons::Ok);
        return;
    }
    IniFile pif = passwordFile();
    io::Status s = io::Status::success();
    {
        const WaitCursor wait;
        s = access::setPassword(pif, m_userNameEdit->text(), m_passwordEdit->text());
    }
    showPasswordState();
    if (!s) {
        MessageBox::standardError(this, s.message());
        return;
    }
    // Only the hash is kept; the box does not hold on to the password.
    m_passwordEdit->clear();
    MessageBox::show(this, QStringLiteral("로그인 설정 완료"),
                     QStringLiteral("사용자 로그인 암호가 설정되었습니다."), Icon::Information, Buttons::Ok);
}

void SetupDialog::clearUser()
{
    IniFile pif = passwordFile();
    const io::Status s = access::switchPasswordOff(pif);
    showPasswordState();
    if (!s) {
        MessageBox::standardError(this, s.message());
        return;
    }
    MessageBox::show(this, QStringLiteral("로그인 설정 해제 완료"),
                     QStringLiteral("사용자 로그인 암호가 해제되었습니다."), Icon::Information, Buttons::Ok);
}

// Sends the theme's colours through the same two slots a pick uses, so the preview has one way of
// being coloured. It also makes sure that applyColours() finds valid colours when the user has
// picked just one of them, or none.
void SetupDialog::showColours()
{
    borderColourPicked(m_theme.border);
    faceColourPicked(m_theme.flat);
}

void SetupDialog::borderColourPicked(quint32 color)
{
    m_previewCombo->setColorBorderValue(color);
    m_previewEdit->setColorBorderValue(color);
    m_previewMaskEdit->setColorBorderValue(color);
    m_previewMemo->setColorBorderValue(color);
}

// Colours three of the four samples; the combo box takes part in the border colour only. The mask
// edit is among those that get both colours, which applyColours() relies on.
void SetupDialog::faceColourPicked(quint32 color)
{
    m_previewEdit->setColorFlatValue(color);
    m_previewMaskEdit->setColorFlatValue(color);
    m_previewMemo->setColorFlatValue(color);
}

void SetupDialog::applyColours()
{
    // Whatever the preview shows is stored, also colours not picked in this opening.
    IniFile ini = settingsFile();
    if (const io::Status s =
            writeThemeColors(ini, m_previewMaskEdit->colorBorderValue(), m_previewMaskEdit->colorFlatValue());
        !s) {
        MessageBox::standardError(this, s.message());
        return;
    }
    emit themeChanged();
    MessageBox::show(this, QStringLiteral("변경 완료"), QStringLiteral("화면 색상 설정 변경"), Icon::None,
                     Buttons::Ok);
}

void SetupDialog::defaultColours()
{
    IniFile ini = settingsFile();
    if (const io::Status s = writeThemeColors(ini, kDefaultBorderColor, kDefaultFlatColor); !s) {
        MessageBox::standardError(this, s.message());
        return;
    }
    emit themeChanged();
    // The preview keeps the colours it showed.
    MessageBox::show(this, QStringLiteral("변경 완료"), QStringLiteral("화면 색상 기본값으로 변경"),
                     Icon::None, Buttons::Ok);
}

} // namespace vexal::settings
