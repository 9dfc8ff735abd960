/*
 * Builds the find dialog and runs its searches. The constructor lays out a field chooser, a text
 * box and the start button above two fixed notes; the first show then picks the first field, takes
 * over the main window's colours and centres the dialog on it. A search passes the main window's
 * Store, the chosen index and the typed text to FindPerson, and the outcome decides what follows:
 * a hit fills the main window's detail panel, the other outcomes end in messages alone.
 */
#include "search/TFindForm.h"

#include "main/TMainForm.h"
#include "search/PersonSearch.h"
#include "ui/FlatControls.h"
#include "ui/MessageBox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vexal::search {

using ui::Buttons;
using ui::Icon;
using ui::MessageBox;

namespace {

// The footer's notes: white on a fixed dark blue, not themed.
QLabel *footerNote(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    // A QLabel leaves its background unpainted unless this is on; without it the white text would
    // stand on the group box's own colour.
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, QColor(0x3A, 0x5A, 0x8C));
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    label->setContentsMargins(4, 2, 4, 2);
    return label;
}

} // namespace

TFindForm::TFindForm(main::TMainForm *main)
    : QDialog(main, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                        | Qt::WindowCloseButtonHint),
      m_main(main)
{
    setObjectName(QStringLiteral("FindForm"));
    setWindowTitle(QStringLiteral("뮤렌 검색"));
    setModal(true);

    auto *outer = new QVBoxLayout(this);
    // The dialog follows its layout's size hint and cannot be resized, so its size comes from the
    // contents, among them the minimum widths set below.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(6);

    auto *search = new QGroupBox(QStringLiteral("뮤렌 검색"), this);
    search->setObjectName(QStringLiteral("GroupBox1"));
    auto *row = new QHBoxLayout(search);
    row->setContentsMargins(8, 6, 8, 8);
    row->setSpacing(6);

    ComboBox1 = new ui::TFlatComboBox(search);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(false);
    // The position in this list is what Button1Click hands to FindPerson, so its order must agree
    // with the field numbers used there.
    ComboBox1->addItems(findFieldItems());
    ComboBox1->setCurrentIndex(-1); // chosen when the dialog is shown
    ComboBox1->setMinimumWidth(120);
    ComboBox1->setAccessibleName(QStringLiteral("검색 방법"));
    row->addWidget(ComboBox1);

    Edit1 = new ui::TFlatEdit(search);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setText(kFindStartText);
    Edit1->setMinimumWidth(170);
    Edit1->setAccessibleName(QStringLiteral("검색어"));
    connect(Edit1, &ui::TFlatEdit::clicked, this, &TFindForm::Edit1Click);
    row->addWidget(Edit1, 1);

    Button1 = new QPushButton(QStringLiteral("검색 시작"), search);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAccessibleName(Button1->text());
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TFindForm::Button1Click);
    row->addWidget(Button1);
    outer->addWidget(search);

    auto *footer = new QGroupBox(this);
    footer->setObjectName(QStringLiteral("GroupBox2"));
    footer->setAccessibleName(QStringLiteral("안내"));
    auto *notes = new QVBoxLayout(footer);
    notes->setContentsMargins(6, 6, 6, 6);
    notes->setSpacing(2);
    notes->addWidget(footerNote(QStringLiteral("한번검색으로 한개의 데이타만 찾아서 출력해줍니다."), footer));
    notes->addWidget(footerNote(QStringLiteral("뮤렌 2000 에서는 이름필드를 중복체크로 사용 중입니다."), footer));
    outer->addWidget(footer);

    setTabOrder(ComboBox1, Edit1);
    setTabOrder(Edit1, Button1);
}

void TFindForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Neither that nor a later show runs FormActivate again, so the user's field choice
    // and the window's place are kept.
    if (!m_activated && !event->spontaneous()) {
        m_activated = true;
        FormActivate();
    }
}

void TFindForm::FormActivate()
{
    ComboBox1->setCurrentIndex(0);
    if (m_main) {
        ComboBox1->setColorBorderValue(m_main->ThemeBorderColor);
        Edit1->setColorBorderValue(m_main->ThemeBorderColor);
        Edit1->setColorFlatValue(m_main->ThemeFlatColor);
        // frameGeometry() counts the title bar and borders, and move() places the frame's corner,
        // so both windows are measured the same way.
        QRect frame = frameGeometry();
        frame.moveCenter(m_main->frameGeometry().center());
        move(frame.topLeft());
    }
}

void TFindForm::Edit1Click()
{
    Edit1->clear();
}

void TFindForm::Button1Click()
{
    // The scan lets no events through: the dialog stays as it is until it ends.
    const SearchResult result = FindPerson(m_main->Store, ComboBox1->currentIndex(), Edit1->text());
    switch (result.outcome) {
    case SearchOutcome::Found:
        // As a row chosen in the list shows it: an empty mobile number stays empty.
        m_main->showPersonInDetail(result.record, false);
        // The panel is filled before this message opens, so the person is already there while it
        // waits to be dismissed.
        MessageBox::show(this, kFindHitText, kFindHitCaption, Icon::None, Buttons::Ok);
        return;
    case SearchOutcome::Failed:
        // The file went away or could not be read: say which and why.
        MessageBox::show(this, kFindMissText + QStringLiteral("\n\n") + result.error,
                         kFindMissCaption, Icon::Error, Buttons::Ok);
        return;
    case SearchOutcome::NoField:
        MessageBox::show(this, kFindNoFieldText, kFindMissCaption, Icon::Error, Buttons::Ok);
        break;
    case SearchOutcome::EmptyBox:
    case SearchOutcome::NotFound:
        break;
    }
    // An empty box counts as a miss and gets the same message as a search that found nobody.
    MessageBox::show(this, kFindMissText, kFindMissCaption, Icon::Warning, Buttons::Ok);
}

} // namespace vexal::search
