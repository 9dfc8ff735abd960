/*
 * Builds the modal setup window in code, four tabs beside three large buttons, and connects its
 * controls to the option, template, password and theme functions. The constructor creates the
 * pages first and calls FormCreate last, because that fills boxes the page builders have made.
 * "[저장]" gathers the boxes into one SetupOptions and closes the window on success, while the
 * buttons inside the tabs write at once and leave it open. Bringing the template or colour page to
 * the front refreshes its content. The preview controls hold the colour tab's state: picked
 * colours go into them, and applying reads them back.
 */
#include "settings/TSetupForm.h"

#include "access/PasswordEcho.h"
#include "access/PasswordFile.h"
#include "main/MainIcons.h"
#include "main/TMainForm.h"
#include "settings/ColorText.h"
#include "settings/Settings.h"
#include "settings/TSetupActions.h"
#include "settings/TSetupColorPicker.h"
#include "text/Cp949.h"
#include "ui/Accessible.h"
#include "ui/WaitCursor.h"
#include "ui/FlatControls.h"
#include "ui/Hints.h"
#include "ui/MessageBox.h"
#include "ui/Shell.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vexal::settings {

using ui::Buttons;
using ui::Icon;
using ui::MessageBox;

namespace {

const QString kPasswordOn = QStringLiteral("암호가 설정되어 있습니다.");
const QString kPasswordOff = QStringLiteral("설정된 암호가 없습니다.");

// The three large buttons on the right: a picture above the caption.
class BigButton : public QPushButton {
public:
    // The size hint and the painting both start from iconSize(), so a different picture size needs
    // changing here only.
    BigButton(const QIcon &picture, const QString &caption, QWidget *parent)
        : QPushButton(picture, caption, parent)
    {
        setIconSize(QSize(32, 32));
    }

    // The height adds margins, picture, gap and caption: with a font 16 pixels high it is 12 + 32
    // + 6 + 16 + 12 = 78. The width is at least 84, so short captions still give buttons of equal
    // width.
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        const int width = qMax(metrics.horizontalAdvance(text()) + 24, 84);
        return QSize(width, 12 + iconSize().height() + 6 + metrics.height() + 12);
    }
    // The same size serves as the minimum, so a layout does not squeeze the caption or the
    // picture.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        // Text and icon are taken out of the option so that the style draws the bare button.
        // Otherwise it would draw them side by side as well, under the picture and caption painted
        // below.
        option.text.clear();
        option.icon = QIcon();
        painter.drawControl(QStyle::CE_PushButton, option);

        const QSize picture = iconSize();
        const QFontMetrics metrics(font());
        // Centres picture, gap and caption as one block. At the hinted height of 78 with a 16
        // pixel font this gives (78 - 32 - 6 - 16) / 2 = 12, the top margin counted in sizeHint().
        const int top = (height() - picture.height() - 6 - metrics.height()) / 2;
        const QPixmap pixmap =
            icon().pixmap(picture, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        painter.drawPixmap((width() - picture.width()) / 2, top, pixmap);
        const QRect caption(0, top + picture.height() + 6, width(), metrics.height());
        painter.drawItemText(caption, Qt::AlignHCenter | Qt::AlignVCenter, palette(), isEnabled(),
                             text(), QPalette::ButtonText);
    }
};

using ui::WaitCursor;

// The control has to exist before its label, which is why the page builders create each box first
// and place the label afterwards.
QLabel *labelFor(const QString &text, QWidget *control, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    ui::setBuddyLabel(label, control);
    return label;
}

// Hands the widget back with its own type, so that creating it, naming it and storing it in a
// member fit into one expression.
template <typename T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

// CustomizeWindowHint drops the default title bar buttons and WindowTitleHint brings back the
// title alone, so the window has a caption but no close button. main may be null: the methods that
// use m_main test it first.
TSetupForm::TSetupForm(main::TMainForm *main)
    : QDialog(main, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_main(main)
{
    setObjectName(QStringLiteral("SetupForm"));
    setWindowTitle(QStringLiteral("환경 설정"));
    setModal(true);

    auto *outer = new QHBoxLayout(this);
    // Holds the dialog at the size its layout asks for: the user cannot resize it, and it follows
    // when the content needs another size.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->setSpacing(8);

    PageControl1 = named(new QTabWidget(this), "PageControl1");
    PageControl1->setAccessibleName(QStringLiteral("환경 설정"));
    PageControl1->setIconSize(QSize(16, 16));
    // The builders also set the member pointers that FormCreate, the slots and tabChanged use, so
    // they must run before any of those.
    TabSheet1 = buildOptionsTab();
    TabSheet2 = buildTemplateTab();
    TabSheet3 = buildPasswordTab();
    TabSheet4 = buildColourTab();
    PageControl1->addTab(TabSheet1, main::toolIcon(main::ToolIcon::Setup), QStringLiteral("뮤렌 환경"));
    PageControl1->addTab(TabSheet2, main::toolIcon(main::ToolIcon::Print), QStringLiteral("템플릿 선택"));
    PageControl1->addTab(TabSheet3, main::personIcon(), QStringLiteral("암호 설정"));
    PageControl1->addTab(TabSheet4, main::toolIcon(main::ToolIcon::Edit), QStringLiteral("색상 옵션"));
    // Runs after the addTab calls because the names are taken from the tab captions.
    for (int i = 0; i < PageControl1->count(); ++i)
        PageControl1->widget(i)->setAccessibleName(PageControl1->tabText(i));
    PageControl1->setCurrentIndex(0);
    // Connected only now because adding the first tab already emits currentChanged. Connected
    // earlier, tabChanged would run while the window is still being built.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TSetupForm::tabChanged);
    outer->addWidget(PageControl1);

    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(8);
    Button1 = named(new BigButton(main::toolIcon(main::ToolIcon::Edit), QStringLiteral("[저장]"), this),
                    "Button1");
    // Enter saves. Push buttons in a dialog are auto-default unless told otherwise, and a focused
    // one would take Enter over, so the other buttons of this window switch that off. A new button
    // needs the same.
    Button1->setDefault(true);
    BitBtn3 = named(new BigButton(main::toolIcon(main::ToolIcon::Refresh), QStringLiteral("[기본]"), this),
                    "BitBtn3");
    BitBtn3->setAutoDefault(false);
    Button2 = named(new BigButton(main::toolIcon(main::ToolIcon::Exit), QStringLiteral("[종료]"), this),
                    "Button2");
    Button2->setAutoDefault(false);
    for (QPushButton *b : {Button1, BitBtn3, Button2}) {
        b->setAccessibleName(b->text());
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    connect(Button1, &QPushButton::clicked, this, &TSetupForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TSetupForm::Button2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TSetupForm::BitBtn3Click);
    outer->addLayout(buttons);

    // Comes last because it writes to controls of the options page and the password page.
    FormCreate();
}

// The page is created without a parent; adding it to PageControl1 in the constructor gives it one,
// and with it an owner. The boxes stay unfilled until FormCreate.
QWidget *TSetupForm::buildOptionsTab()
{
    auto *page = named(new QWidget, "TabSheet1");
    auto *layout = new QVBoxLayout(page);

    auto *screen = named(new QGroupBox(QStringLiteral("화면 설정 옵션"), page), "GroupBox1");
    auto *checks = new QVBoxLayout(screen);
    CheckBox2 = named(new ui::TFlatCheckBox(QStringLiteral("자세히 작성 폼 보이기"), screen), "CheckBox2");
    CheckBox1 = named(new ui::TFlatCheckBox(QStringLiteral("폼위치 항상 저장"), screen), "CheckBox1");
    FlatCheckBox2 = named(new ui::TFlatCheckBox(QStringLiteral("작업창 안보이기"), screen), "FlatCheckBox2");
    ui::setHint(FlatCheckBox2,
                QStringLiteral("추가/수정/삭제/정렬할때작업창이 뜨도록하시려면 체크하지 마세요."));
    FlatCheckBox1 = named(new ui::TFlatCheckBox(QStringLiteral("버튼 사운드 효과음 끄기"), screen),
                          "FlatCheckBox1");
    ui::setHint(FlatCheckBox1, QStringLiteral("버튼 사운드를 끄시려면 체크하시기 바랍니다."));
    // The order in this list is the order on the page. It does not follow the numbers in the
    // names, so check the member when moving a box.
    for (ui::TFlatCheckBox *box : {CheckBox2, CheckBox1, FlatCheckBox2, FlatCheckBox1}) {
        box->setAccessibleName(box->text());
        checks->addWidget(box);
    }
    layout->addWidget(screen);

    auto *database = named(new QGroupBox(QStringLiteral("데이타 베이스 환경"), page), "GroupBox2");
    auto *grid = new QGridLayout(database);
    SpinEdit1 = named(new ui::TFlatSpinEditInteger(database), "SpinEdit1");
    grid->addWidget(labelFor(QStringLiteral("DB 표시 갯수:"), SpinEdit1, database), 0, 0);
    grid->addWidget(SpinEdit1, 0, 1);
    Edit2 = named(new ui::TFlatEdit(database), "Edit2");
    Edit2->setMaxLength(8);
    ui::setHint(Edit2, QStringLiteral("기본 DB 파일이 될 파일명을 적습니다.(확장자는 제외)\n"
                                      "기본값은 VEXAL.DBZ 파일입니다."));
    grid->addWidget(labelFor(QStringLiteral("DB 파일명:"), Edit2, database), 1, 0);
    grid->addWidget(Edit2, 1, 1);
    grid->setColumnStretch(1, 1);
    layout->addWidget(database);
    layout->addStretch(1);
    return page;
}

// Builds an empty list. TabSheet2Show fills it whenever the page comes to the front, so the folder
// is not read for a user who never opens this tab.
QWidget *TSetupForm::buildTemplateTab()
{
    auto *page = named(new QWidget, "TabSheet2");
    auto *layout = new QVBoxLayout(page);
    auto *group = named(new QGroupBox(QStringLiteral("프린트 템플릿 파일 선택"), page), "GroupBox3");
    auto *inner = new QVBoxLayout(group);
    ListBox1 = named(new ui::TFlatListBox(group), "ListBox1");
    ui::setAccessibleLabel(ListBox1, group->title());
    inner->addWidget(ListBox1, 1);
    auto *row = new QHBoxLayout;
    FlatButton1 = named(new ui::TFlatButton(QStringLiteral("[미리 보기]"), group), "FlatButton1");
    FlatButton2 = named(new ui::TFlatButton(QStringLiteral("[템플릿 설정]"), group), "FlatButton2");
    for (ui::TFlatButton *b : {FlatButton1, FlatButton2}) {
        b->setAutoDefault(false);
        b->setAccessibleName(b->text());
        row->addWidget(b);
    }
    inner->addLayout(row);
    connect(FlatButton1, &QPushButton::clicked, this, &TSetupForm::FlatButton1Click);
    connect(FlatButton2, &QPushButton::clicked, this, &TSetupForm::FlatButton2Click);
    layout->addWidget(group);
    return page;
}

// Builds the name and password boxes, the two buttons and the state line. FormCreate fills them,
// and only Button3Click and Button4Click act on the password file.
QWidget *TSetupForm::buildPasswordTab()
{
    auto *page = named(new QWidget, "TabSheet3");
    auto *layout = new QVBoxLayout(page);
    auto *group = named(new QGroupBox(QStringLiteral("사용자  암호 설정"), page), "GroupBox4");
    auto *grid = new QGridLayout(group);

    Edit4 = named(new ui::TFlatEdit(group), "Edit4");
    grid->addWidget(labelFor(QStringLiteral("사용자 이름:"), Edit4, group), 0, 0);
    grid->addWidget(Edit4, 0, 1);
    Edit5 = named(new ui::TFlatEdit(group), "Edit5");
    Edit5->setMaxLength(12);
    access::showAsAsterisks(Edit5);
    grid->addWidget(labelFor(QStringLiteral("암호 입력:"), Edit5, group), 1, 0);
    grid->addWidget(Edit5, 1, 1);

    auto *row = new QHBoxLayout;
    Button3 = named(new ui::TFlatButton(QStringLiteral("사용자 설정"), group), "Button3");
    Button4 = named(new ui::TFlatButton(QStringLiteral("사용자 해제"), group), "Button4");
    for (ui::TFlatButton *b : {Button3, Button4}) {
        b->setAutoDefault(false);
        b->setAccessibleName(b->text());
        row->addWidget(b);
    }
    grid->addLayout(row, 2, 0, 1, 2);
    connect(Button3, &QPushButton::clicked, this, &TSetupForm::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TSetupForm::Button4Click);

    // Whether the gate will ask at the next start (the password itself cannot be shown).
    PasswordState = named(new QLabel(group), "PasswordState");
    grid->addWidget(PasswordState, 3, 0, 1, 2);

    Memo1 = named(new ui::TFlatMemo(group), "Memo1");
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QStringList{QStringLiteral("뮤렌 2000 에서 지"), QStringLiteral("원하는 사용자 기능"),
                                    QStringLiteral("입니다."), QStringLiteral("뮤렌을 아무나 사용"),
                                    QStringLiteral("하지 못하게 보완을 "), QStringLiteral("하고싶은 분들께"),
                                    QStringLiteral("유용한 기능이니"), QStringLiteral("필요하신 분은설정"),
                                    QStringLiteral("하여 사용하세요")}
                            .join(QLatin1Char('\n')));
    ui::setAccessibleLabel(Memo1, QStringLiteral("암호 설정 안내"));
    // The note stands in the third column across grid rows 0 to 3, beside the name, the password,
    // the buttons and the state line. A further row on the left needs a larger span here.
    grid->addWidget(Memo1, 0, 2, 4, 1);
    grid->setColumnStretch(1, 1);
    layout->addWidget(group);
    layout->addStretch(1);
    return page;
}

// Builds two colour pickers and a group of sample controls. The pickers act on the samples alone;
// the settings file changes only through the two buttons.
QWidget *TSetupForm::buildColourTab()
{
    auto *page = named(new QWidget, "TabSheet4");
    auto *layout = new QVBoxLayout(page);
    auto *group = named(new QGroupBox(QStringLiteral("색상 설정"), page), "GroupBox5");
    auto *grid = new QGridLayout(group);

    FlatColorComboBox1 = named(new TSetupColorPicker(group), "FlatColorComboBox1");
    grid->addWidget(labelFor(QStringLiteral("테두리 색상 변경:"), FlatColorComboBox1, group), 0, 0);
    grid->addWidget(FlatColorComboBox1, 0, 1);
    FlatColorComboBox2 = named(new TSetupColorPicker(group), "FlatColorComboBox2");
    grid->addWidget(labelFor(QStringLiteral("배경 색상 변경:"), FlatColorComboBox2, group), 1, 0);
    grid->addWidget(FlatColorComboBox2, 1, 1);
    // The picker's signal ends in the same slot that TabSheet4Show calls directly, so a picked
    // colour and the theme in force reach the samples by one path.
    connect(FlatColorComboBox1, &TSetupColorPicker::picked, this, &TSetupForm::FlatColorComboBox1Change);
    connect(FlatColorComboBox2, &TSetupColorPicker::picked, this, &TSetupForm::FlatColorComboBox2Change);

    auto *row = new QHBoxLayout;
    FlatButton3 = named(new ui::TFlatButton(QStringLiteral("적 용"), group), "FlatButton3");
    FlatButton4 = named(new ui::TFlatButton(QStringLiteral("기 본"), group), "FlatButton4");
    for (ui::TFlatButton *b : {FlatButton3, FlatButton4}) {
        b->setAutoDefault(false);
        b->setAccessibleName(b->text());
        row->addWidget(b);
    }
    grid->addLayout(row, 2, 0, 1, 2);
    connect(FlatButton3, &QPushButton::clicked, this, &TSetupForm::FlatButton3Click);
    connect(FlatButton4, &QPushButton::clicked, this, &TSetupForm::FlatButton4Click);

    auto *preview = named(new QGroupBox(QStringLiteral("미리 보기"), group), "GroupBox6");
    auto *samples = new QVBoxLayout(preview);
    FlatComboBox1 = named(new ui::TFlatComboBox(preview), "FlatComboBox1");
    FlatComboBox1->setEditable(true);
    FlatComboBox1->addItems({QStringLiteral("미리 보기"), QStringLiteral("Preview")});
    // Taking the selection away also empties the edit text, so the sample text has to be set after
    // this. The box must already be editable for setEditText to have an effect.
    FlatComboBox1->setCurrentIndex(-1);
    FlatComboBox1->setEditText(QStringLiteral("미리 보기 콤보박스"));
    ui::setAccessibleLabel(FlatComboBox1, QStringLiteral("미리 보기 콤보박스"));
    FlatEdit1 = named(new ui::TFlatEdit(preview), "FlatEdit1");
    FlatEdit1->setText(QStringLiteral("미리 보기 에디트"));
    ui::setAccessibleLabel(FlatEdit1, QStringLiteral("미리 보기 에디트"));
    FlatMaskEdit1 = named(new ui::TFlatMaskEdit(preview), "FlatMaskEdit1");
    FlatMaskEdit1->setText(QStringLiteral("미리 보기 마스크 에디트"));
    ui::setAccessibleLabel(FlatMaskEdit1, QStringLiteral("미리 보기 마스크 에디트"));
    FlatMemo1 = named(new ui::TFlatMemo(preview), "FlatMemo1");
    FlatMemo1->setPlainText(QStringLiteral("미리 보기 메모"));
    FlatMemo1->setFixedHeight(48);
    ui::setAccessibleLabel(FlatMemo1, QStringLiteral("미리 보기 메모"));
    samples->addWidget(FlatComboBox1);
    samples->addWidget(FlatEdit1);
    samples->addWidget(FlatMaskEdit1);
    samples->addWidget(FlatMemo1);
    // Spans rows 0 to 2, next to both pickers and the button row.
    grid->addWidget(preview, 0, 2, 3, 1);
    grid->setColumnStretch(2, 1);
    layout->addWidget(group);
    layout->addStretch(1);
    return page;
}

void TSetupForm::FormCreate()
{
    // Each value must go into the box from which Button1Click reads it again: CheckBox1 carries
    // fPos, CheckBox2 detail, FlatCheckBox1 sound and FlatCheckBox2 processWindow. The last two
    // captions are worded negatively, so a true sound ticks the box that says the effects are off.
    const SetupOptions o = ReadSetupOptions(settingsFile());
    SpinEdit1->setValue(o.dataNum);
    Edit2->setText(o.fileName);
    Edit4->setText(o.userName);
    CheckBox1->setChecked(o.fPos);
    CheckBox2->setChecked(o.detail);
    FlatCheckBox1->setChecked(o.sound);
    FlatCheckBox2->setChecked(o.processWindow);
    // The password box starts empty: only a hash of the password is kept.
    Edit5->clear();
    showPasswordState();
}

// Centres the window the first time it is shown. The frame size is not dependable in the
// constructor, so the move waits until here.
void TSetupForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example on restoring a minimised window.
    // Together with m_shown this keeps a window the user has moved where it is.
    if (m_shown || event->spontaneous())
        return;
    m_shown = true;
    if (m_main) {
        // The frame rectangle includes the title bar, and move() also places the frame's corner,
        // so the two agree. With a main frame at x 100, 800 wide, and a dialog frame 400 wide, the
        // left edge lands at 300.
        QRect frame = frameGeometry();
        frame.moveCenter(m_main->frameGeometry().center());
        move(frame.topLeft());
    }
}

// Compares page pointers instead of index numbers, so the tabs can be reordered without changing
// this. The other two pages need no refresh because FormCreate has filled them.
void TSetupForm::tabChanged(int index)
{
    QWidget *page = PageControl1->widget(index);
    if (page == TabSheet2)
        TabSheet2Show();
    else if (page == TabSheet4)
        TabSheet4Show();
}

// Asks PasswordSwitchedOn() anew on every call, so the line does not rest on what a button tried
// to do.
void TSetupForm::showPasswordState()
{
    PasswordState->setText(PasswordSwitchedOn() ? kPasswordOn : kPasswordOff);
}

// Collects the boxes, checks them and stores them in one go. Each failure returns before accept(),
// so the window stays open with everything the user typed.
void TSetupForm::Button1Click()
{
    // Takes over a number that was typed but not yet committed; without it value() could still
    // give the previous one.
    SpinEdit1->interpretText();
    SetupOptions o;
    o.dataNum = SpinEdit1->value();
    o.fileName = Edit2->text();
    o.fPos = CheckBox1->isChecked();
    o.detail = CheckBox2->isChecked();
    o.userName = Edit4->text();
    o.sound = FlatCheckBox1->isChecked();
    o.processWindow = FlatCheckBox2->isChecked();

    if (!DataNumAllowed(o.dataNum)) {
        MessageBox::show(this, DataNumRangeText(), DataNumRangeCaption(), Icon::Warning, Buttons::Ok);
        // The message can come up while another tab is in front, so the options page is raised
        // before its box gets the focus.
        PageControl1->setCurrentWidget(TabSheet1);
        SpinEdit1->setFocus();
        return;
    }
    // Checked before the file is opened for writing, so a character CP949 cannot hold is reported
    // with the label of its box and no key is changed.
    if (QString label, characters; FindUnencodable(o, &label, &characters)) {
        MessageBox::show(this, UnencodableText(label, characters), UnencodableCaption(), Icon::Warning,
                         Buttons::Ok);
        return;
    }
    IniFile ini = settingsFile();
    // A file name that breaks the rule is not tested above: WriteSetupOptions refuses it before
    // its first write, and its rule text is shown here like a write error.
    if (const io::Status s = WriteSetupOptions(ini, o); !s) {
        MessageBox::standardError(this, s.message());
        return;
    }
    accept();
}

// Gives up only what "[저장]" would have stored. A template, password or colour already stored by
// the button of its own tab stays stored.
void TSetupForm::Button2Click()
{
    reject();
}

// Works in two halves: the boxes get their defaults but are not stored, while the template and the
// colours go to the file straight away. Closing with "[종료]" afterwards therefore undoes the first
// half only. The password file is left alone; just the input box is emptied.
void TSetupForm::BitBtn3Click()
{
    const SetupOptions d = DefaultSetupOptions();
    SpinEdit1->setValue(d.dataNum);
    Edit2->setText(d.fileName);
    Edit4->setText(d.userName);
    CheckBox1->setChecked(false);
    CheckBox2->setChecked(false);
    FlatCheckBox1->setChecked(false);
    FlatCheckBox2->setChecked(false);
    Edit5->clear();
    // The template and the colours are written at once; the boxes above only through "[저장]".
    IniFile ini = settingsFile();
    // The boxes keep their new values even when this write fails, and the window stays open either
    // way.
    if (const io::Status s = WriteSetupDefaults(ini); !s)
        MessageBox::standardError(this, s.message());
}

void TSetupForm::TabSheet2Show()
{
    // Cleared before anything else, so returning to the tab does not list entries twice and an
    // unreadable folder leaves no old names behind. The selection is lost too and has to be made
    // again.
    ListBox1->clear();
    const TemplateListing listing = ListTemplates(TemplatesFolder());
    if (!listing.readable) {
        MessageBox::show(this, QStringLiteral("템플릿 디렉토리를 열수 없습니다."), QStringLiteral("에러 발생"),
                         Icon::Error, Buttons::Ok);
        return;
    }
    // An empty but readable folder gives an empty list without a message.
    ListBox1->addItems(listing.names);
}

// The list holds bare entry names, so the path is put together from the folder, looked up afresh,
// and the selected text. Previewing stores nothing; FlatButton2Click makes the choice.
void TSetupForm::FlatButton1Click()
{
    const QListWidgetItem *item = ListBox1->currentItem();
    if (!item) {
        MessageBox::show(this, QStringLiteral("미리 볼 템플릿을 목록에서 선택하여 주시기 바랍니다."),
                         QStringLiteral("템플릿 미리 보기"), Icon::Warning, Buttons::Ok);
        return;
    }
    ui::Shell::openFile(TemplatePath(TemplatesFolder(), item->text()));
}

void TSetupForm::FlatButton2Click()
{
    const QListWidgetItem *item = ListBox1->currentItem();
    // Covers the cases WriteTemplateChoice would refuse and answers them with one request to
    // select a template. What reaches the error box below is then a failed write.
    if (!item || item->text().isEmpty() || !text::isCp949Encodable(item->text())) {
        MessageBox::show(this, QStringLiteral("프린트용 템플릿을 선택하여 주시기 바랍니다.."),
                         QStringLiteral("프린트 템플릿 설정"), Icon::Warning, Buttons::Ok);
        return;
    }
    IniFile ini = settingsFile();
    if (const io::Status s = WriteTemplateChoice(ini, item->text()); !s) {
        MessageBox::standardError(this, s.message());
        return;
    }
    MessageBox::show(this, QStringLiteral("프린트용 템플릿이 설정되었습니다."),
                     QStringLiteral("프린트 템플릿 설정 완료"), Icon::Information, Buttons::Ok);
}

// Sets the start-up password from the two boxes. The name goes to access::SetPassword together
// with the password; the user name among the options in the settings file changes only through
// Button1Click.
void TSetupForm::Button3Click()
{
    if (Edit5->text().isEmpty()) {
        MessageBox::show(this, QStringLiteral("사용자 암호를 입력하세요."), QStringLiteral("로그인 설정"),
                         Icon::Warning, Buttons::Ok);
        return;
    }
    if (QString characters; !text::isCp949Encodable(Edit4->text(), &characters)) {
        MessageBox::show(this, UnencodableText(QStringLiteral("사용자 이름"), characters),
                         QStringLiteral("로그인 설정"), Icon::Warning, Buttons::Ok);
        return;
    }
    IniFile pif = passwordFile();
    io::Status s = io::Status::success();
    {
        // The inner block ends the wait cursor's life before a message box can open. That is why s
        // is declared outside it: the result has to outlive the block.
        const WaitCursor wait;
        s = access::SetPassword(pif, Edit4->text(), Edit5->text());
    }
    // Refreshed before the result is tested, so the state line is brought up to date after a
    // failed attempt too.
    showPasswordState();
    // On failure the password box keeps its text, so the user can try again without retyping it.
    if (!s) {
        MessageBox::standardError(this, s.message());
        return;
    }
    // Only the hash is kept; the box does not hold on to the password.
    Edit5->clear();
    MessageBox::show(this, QStringLiteral("사용자 로그인 암호가 설정되었습니다."),
                     QStringLiteral("로그인 설정 완료"), Icon::Information, Buttons::Ok);
}

// Follows the order of Button3Click: act, refresh the state line, then report. The name and
// password boxes keep their content.
void TSetupForm::Button4Click()
{
    IniFile pif = passwordFile();
    const io::Status s = access::SwitchPasswordOff(pif);
    showPasswordState();
    if (!s) {
        MessageBox::standardError(this, s.message());
        return;
    }
    MessageBox::show(this, QStringLiteral("사용자 로그인 암호가 해제되었습니다."),
                     QStringLiteral("로그인 설정 해제 완료"), Icon::Information, Buttons::Ok);
}

// Puts the main window's theme colours into the samples each time the page comes to the front, so
// picks that were not applied vanish from the preview. The pickers' own selection is not changed.
// Without a main window the samples keep the colours they have.
void TSetupForm::TabSheet4Show()
{
    if (!m_main)
        return;
    FlatColorComboBox1Change(m_main->ThemeBorderColor);
    FlatColorComboBox2Change(m_main->ThemeFlatColor);
}

// Changes the samples only. FlatMaskEdit1 must be among them, because FlatButton3Click reads the
// border colour to store from that control.
void TSetupForm::FlatColorComboBox1Change(quint32 color)
{
    FlatComboBox1->setColorBorderValue(color);
    FlatEdit1->setColorBorderValue(color);
    FlatMaskEdit1->setColorBorderValue(color);
    FlatMemo1->setColorBorderValue(color);
}

// The combo box is left out here and receives a border colour only. FlatMaskEdit1 again has to be
// included, as it is the source of the stored face colour.
void TSetupForm::FlatColorComboBox2Change(quint32 color)
{
    FlatEdit1->setColorFlatValue(color);
    FlatMaskEdit1->setColorFlatValue(color);
    FlatMemo1->setColorFlatValue(color);
}

void TSetupForm::FlatButton3Click()
{
    // Whatever the preview shows is stored, also colours not picked in this opening.
    IniFile ini = settingsFile();
    // FlatMaskEdit1 stands for the whole preview, since both colour slots set it. If only the
    // border was picked, the face colour stored is the one TabSheet4Show put there.
    if (const io::Status s =
            WriteThemeColors(ini, FlatMaskEdit1->colorBorderValue(), FlatMaskEdit1->colorFlatValue());
        !s) {
        MessageBox::standardError(this, s.message());
        return;
    }
    // Called only after both colours were written. It is given no colours, so the new ones have to
    // be in place before the call.
    if (m_main)
        m_main->ApplyColorTheme();
    MessageBox::show(this, QStringLiteral("화면 색상 설정 변경"), QStringLiteral("변경 완료"), Icon::None,
                     Buttons::Ok);
}

// Stores the default colours whatever the preview shows. Because the samples are not changed,
// pressing "적 용" directly afterwards stores the preview's colours again.
void TSetupForm::FlatButton4Click()
{
    IniFile ini = settingsFile();
    if (const io::Status s = WriteThemeColors(ini, kDefaultBorderColor, kDefaultFlatColor); !s) {
        MessageBox::standardError(this, s.message());
        return;
    }
    if (m_main)
        m_main->ApplyColorTheme();
    // The preview keeps the colours it showed.
    MessageBox::show(this, QStringLiteral("화면 색상 기본값으로 변경"), QStringLiteral("변경 완료"),
                     Icon::None, Buttons::Ok);
}

} // namespace vexal::settings
