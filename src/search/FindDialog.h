#pragma once

#include "ui/ProgramDialog.h"

class QPushButton;

namespace vexal::store {
class AddressBook;
struct PersonRecord;
} // namespace vexal::store

namespace vexal::ui {
class Announcer;
class FlatComboBox;
class FlatEdit;
} // namespace vexal::ui

namespace vexal::search {

// The find dialog, "뮤렌 검색": finds the first person whose chosen field (one of six) is
// exactly the typed text and hands that person to the opener, which shows it in its detail
// panel, leaving the list, its selection and the page as they are. Reports a hit as well as a miss and stays
// open for the next search.
class FindDialog : public ui::ProgramDialog {
    Q_OBJECT

public:
    FindDialog(const store::AddressBook &book, const ui::Theme &theme, QWidget *parent);

signals:
    // A search found this person (as stored).
    void personFound(const store::PersonRecord &record);

public slots:
    void clearSearchText(); // every click empties the search box
    void search();          // 검색 시작

protected:
    // The first field is chosen.
    void firstShown() override;

private:
    const store::AddressBook &m_book;
    ui::FlatComboBox *m_fieldBox = nullptr; // the field to search
    ui::FlatEdit *m_textEdit = nullptr;     // the text to find
    QPushButton *m_startButton = nullptr;
    ui::Announcer *m_announcer = nullptr;
};

} // namespace vexal::search
