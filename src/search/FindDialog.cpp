#include "search/FindDialog.h"

#include "search/PersonSearch.h"
#include "search/PersonSuggestions.h"
#include "store/AddressBook.h"
#include "ui/Announcer.h"
#include "ui/FlatControls.h"
#include "ui/Hints.h"
#include "ui/MessageBox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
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
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, QColor(0x3A, 0x5A, 0x8C));
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    label->setContentsMargins(4, 2, 4, 2);
    return label;
}

} // namespace

FindDialog::FindDialog(const store::AddressBook &book, const ui::Theme &theme, QWidget *parent)
    : ProgramDialog(QStringLiteral("findDialog"), QStringLiteral("뮤렌 검색"),
                    Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint,
                    parent),
      m_book(book)
{
    auto *outer = new QVBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(6);

    auto *search = new QGroupBox(QStringLiteral("뮤렌 검색"), this);
    search->setObjectName(QStringLiteral("searchGroup"));
    auto *row = new QHBoxLayout(search);
    row->setContentsMargins(8, 6, 8, 8);
    row->setSpacing(6);

    m_fieldBox = new ui::FlatComboBox(search);
    m_fieldBox->setObjectName(QStringLiteral("fieldBox"));
    m_fieldBox->setEditable(false);
    m_fieldBox->addItems(findFieldItems());
    m_fieldBox->setCurrentIndex(-1); // chosen when the dialog is shown
    m_fieldBox->setMinimumWidth(120);
    m_fieldBox->setAccessibleName(QStringLiteral("검색 방법"));
    row->addWidget(m_fieldBox);

    m_textEdit = new ui::FlatEdit(search);
    m_textEdit->setObjectName(QStringLiteral("searchTextEdit"));
    m_textEdit->setText(kFindStartText);
    m_textEdit->setMinimumWidth(170);
    m_textEdit->setAccessibleName(QStringLiteral("검색어"));
    ui::markStartText(m_textEdit, kFindStartText);
    connect(m_textEdit, &ui::FlatEdit::clicked, this, &FindDialog::clearSearchText);
    row->addWidget(m_textEdit, 1);

    m_announcer = new ui::Announcer(this);
    m_startButton = new QPushButton(QStringLiteral("검색 시작"), search);
    m_startButton->setObjectName(QStringLiteral("startButton"));
    m_startButton->setAccessibleName(m_startButton->text());
    m_startButton->setDefault(true);
    connect(m_startButton, &QPushButton::clicked, this, &FindDialog::search);
    row->addWidget(m_startButton);
    outer->addWidget(search);

    auto *footer = new QGroupBox(this);
    footer->setObjectName(QStringLiteral("notesGroup"));
    footer->setAccessibleName(QStringLiteral("안내"));
    auto *notes = new QVBoxLayout(footer);
    notes->setContentsMargins(6, 6, 6, 6);
    notes->setSpacing(2);
    notes->addWidget(footerNote(QStringLiteral("한번검색으로 한개의 데이타만 찾아서 출력해줍니다."), footer));
    notes->addWidget(
        footerNote(QStringLiteral("뮤렌 2000 에서는 이름필드를 중복체크로 사용 중입니다."), footer));
    outer->addWidget(footer);

    setTabOrder(m_fieldBox, m_textEdit);
    setTabOrder(m_textEdit, m_startButton);
    setThemedControls(theme, {m_fieldBox, m_textEdit});
}

void FindDialog::firstShown()
{
    m_fieldBox->setCurrentIndex(0);
}

void FindDialog::clearSearchText()
{
    m_textEdit->clear();
}

void FindDialog::search()
{
    // The scan lets no events through: the dialog stays as it is until it ends.
    const SearchResult result = findPerson(m_book.store(), m_fieldBox->currentIndex(), m_textEdit->text());
    switch (result.outcome) {
    case SearchOutcome::Found:
        emit personFound(result.record);
        // The person is shown behind the dialog: a screen reader is told who it is when the
        // keyboard is back from the message.
        m_announcer->announceOnReturn(QStringLiteral("검색 결과: %1").arg(suggestionText(result.record)));
        MessageBox::show(this, kFindHitCaption, kFindHitText, Icon::None, Buttons::Ok);
        return;
    case SearchOutcome::Failed:
        // The file went away or could not be read: say which and why.
        MessageBox::show(this, kFindMissCaption, kFindMissText + QStringLiteral("\n\n") + result.error,
                         Icon::Error, Buttons::Ok);
        return;
    case SearchOutcome::NoField:
        MessageBox::show(this, kFindMissCaption, kFindNoFieldText, Icon::Error, Buttons::Ok);
        break;
    case SearchOutcome::EmptyBox:
    case SearchOutcome::NotFound:
        break;
    }
    MessageBox::show(this, kFindMissCaption, kFindMissText, Icon::Warning, Buttons::Ok);
}

} // namespace vexal::search
