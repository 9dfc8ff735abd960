#pragma once

#include "store/PersonRecord.h"
#include "store/RecordBuilder.h"
#include "ui/ProgramDialog.h"

#include <QList>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;

namespace vexal::store {
class AddressBook;
}

namespace vexal::ui {
class ColorStrip;
class FlatCheckBox;
class FlatComboBox;
class FlatMaskEdit;
class FlatMemo;
class FlatToolButton;
} // namespace vexal::ui

namespace vexal::editing {

enum class SaveOutcome;
struct SaveResult;

// What the add and edit dialogs share: the nineteen inputs with their labels, limits and
// masks, the banner, the button panel at the bottom, the compact and full forms, the theme
// colours, reading the inputs out and a stored record in, and the answers to a save.
//
// The inputs are made, filled, read and painted from one table (see the source), one input
// per field of the record but the date stamp. Every input takes no more than its field holds
// in CP949 bytes: typing, pasting or an input method that would go beyond keeps only as much
// of the new text as fits (a Hangul syllable counts two bytes, a line break of the memo two).
class PersonDialog : public ui::ProgramDialog {
    Q_OBJECT

public:
    static constexpr int kWidth = 519;
    // Every input visible, the dialog still whole on an 800 × 600 screen with a panel.
    static constexpr int kFullHeight = 516;
    static constexpr int kCompactHeight = 256; // the eleven everyday inputs above the buttons

    // What the inputs hold now, as the save reads them.
    store::PersonInput input() const;

    // The full form shows all inputs and Tab visits them all; the compact one hides the eight
    // detail inputs below the button panel and Tab passes them by.
    bool isFullForm() const { return height() == kFullHeight; }

    // The name of the person the dialog stored; empty until a save succeeds.
    QString savedName() const { return m_savedName; }

signals:
    // The address book was rewritten (or may have been: a failed replace): the opener shows it
    // again from page 1.
    void bookChanged();

protected:
    // `detailsButton`: whether the form has "자세한 사항" (the add dialog). The theme colours go
    // on the inputs and the banner behind the memo.
    PersonDialog(store::AddressBook &book, const ui::Theme &theme, const QString &objectName,
                 const QString &caption, bool detailsButton, QWidget *parent);

    void setFullForm(bool full);
    // Puts a stored record into the inputs: texts as stored, each drop-down list on the item
    // equal to the stored text (none when the text is empty, an extra item when the list does
    // not offer it), the memo's lines as stored.
    void putRecord(const store::PersonRecord &record);
    // Runs a save (an exception in it counts as SaveOutcome::Failed) and answers the outcomes
    // both dialogs answer alike: saved (book changed, close), no room, a character CP949 cannot
    // hold (both keep the dialog open), the DBZ file not replaced (report, book changed,
    // close). Returns true when it has answered; false leaves the outcome (in *outcome when
    // given) to the dialog: opening failed, an empty or known name, or another failure.
    bool saveAndAnswer(const std::function<SaveResult()> &save, SaveOutcome *outcome = nullptr);
    // Opens the postal code lookup, which puts the chosen code and address into the inputs.
    void lookUpPostalCode();

    // The drop-down lists' choices by position (sex: 남자, 여자; car: 있다, 없다).
    ui::FlatComboBox *choiceBox(store::Field field) const;

    store::AddressBook &m_book;
    const ui::Theme &m_theme;

    ui::FlatToolButton *m_saveButton = nullptr;
    ui::FlatToolButton *m_cancelButton = nullptr;
    ui::FlatToolButton *m_detailsButton = nullptr; // the add dialog only
    ui::FlatToolButton *m_postalCodeButton = nullptr;

private:
    void buildInputs();
    void buildCalendarChoice(); // 음력, 윤달 beside the birthday
    void buildButtons(bool detailsButton);
    void limitMemo();
    void fitMemo();
    ui::FlatMemo *memo() const;
    ui::FlatMaskEdit *postalCodeEdit() const;
    QLineEdit *addressEdit() const;

    // The input of each field, in the record's field order (none for the date stamp).
    std::array<QWidget *, store::kFieldCount> m_inputs{};
    ui::ColorStrip *m_memoStrip = nullptr; // the strip behind the memo's banner text
    ui::FlatCheckBox *m_lunarCheck = nullptr;
    ui::FlatCheckBox *m_leapMonthCheck = nullptr;
    QWidget *m_buttonPanel = nullptr;
    QList<QWidget *> m_detailInputs;
    QList<Qt::FocusPolicy> m_detailPolicies;
    // The part of the memo's text changed by the last edit, for fitMemo().
    int m_memoChangeFrom = -1;
    int m_memoChangeEnd = -1;
    bool m_fittingMemo = false;
    QString m_savedName;
};

} // namespace vexal::editing
