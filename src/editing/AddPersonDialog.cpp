#include "editing/AddPersonDialog.h"

#include "editing/UpdatePerson.h"
#include "io/Clock.h"
#include "settings/Settings.h"
#include "store/AddressBook.h"
#include "store/Messages.h"
#include "ui/FlatControls.h"
#include "ui/MessageBox.h"

namespace vexal::editing {

using ui::Buttons;
using ui::Icon;
using ui::MessageBox;

AddPersonDialog::AddPersonDialog(store::AddressBook &book, const ui::Theme &theme, QWidget *parent)
    : PersonDialog(book, theme, QStringLiteral("addPersonDialog"), QStringLiteral("뮤렌 추가"), true, parent)
{
    choiceBox(store::Field::Sex)->setCurrentIndex(0);  // 남자
    choiceBox(store::Field::Cars)->setCurrentIndex(1); // 없다
    connect(m_saveButton, &QToolButton::clicked, this, &AddPersonDialog::save);
    connect(m_detailsButton, &QToolButton::clicked, this, &AddPersonDialog::toggleDetails);
}

void AddPersonDialog::firstShown()
{
    const bool detail = settings::addFormInFull(settings::settingsFile());
    setFullForm(detail);
    setPlacement(detail ? Placement::OnScreen : Placement::OverParent);
}

void AddPersonDialog::toggleDetails()
{
    setFullForm(!isFullForm());
    place(Placement::OverParent);
}

void AddPersonDialog::save()
{
    SaveOutcome outcome = SaveOutcome::Failed;
    if (saveAndAnswer([this] { return saveNewPerson(m_book.store(), input(), io::Clock::now()); }, &outcome))
        return;
    switch (outcome) {
    case SaveOutcome::OpenFailed:
        MessageBox::plain(this, kOpenFailedText);
        reject();
        return;
    case SaveOutcome::EmptyName:
        MessageBox::show(this, store::kNoNameCaption, store::kNoNameText, Icon::Warning, Buttons::Ok);
        return;
    case SaveOutcome::KnownName:
        MessageBox::show(this, store::kErrorCaption, store::kKnownNameText, Icon::Warning, Buttons::Ok);
        return;
    default: // SaveOutcome::Failed; saveAndAnswer() has answered the others
        MessageBox::show(this, store::kErrorCaption, kAddFailedText, Icon::Warning, Buttons::Ok);
        return;
    }
}

} // namespace vexal::editing
