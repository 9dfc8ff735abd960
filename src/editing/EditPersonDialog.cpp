#include "editing/EditPersonDialog.h"

#include "editing/UpdatePerson.h"
#include "io/Clock.h"
#include "store/AddressBook.h"
#include "store/Messages.h"
#include "ui/FlatControls.h"
#include "ui/MessageBox.h"

namespace vexal::editing {

using ui::Buttons;
using ui::Icon;
using ui::MessageBox;

EditPersonDialog::EditPersonDialog(store::AddressBook &book, const ui::Theme &theme, qint64 recordIndex,
                                   QWidget *parent)
    : PersonDialog(book, theme, QStringLiteral("editPersonDialog"), QStringLiteral("데이타 수정"), false,
                   parent),
      m_recordIndex(recordIndex)
{
    connect(m_saveButton, &QToolButton::clicked, this, &EditPersonDialog::save);
    store::PersonRecord record;
    const io::Status read = m_book.store().readRecord(m_recordIndex, &record);
    if (!read) {
        m_loadError = read.message();
        choiceBox(store::Field::Sex)->setCurrentIndex(-1);
        choiceBox(store::Field::Cars)->setCurrentIndex(-1);
        return;
    }
    putRecord(record);
    m_opened = record;
    m_loaded = true;
}

void EditPersonDialog::firstShown()
{
    setFullForm(true);
}

void EditPersonDialog::save()
{
    // A record that could not be read is not saved: its empty inputs would overwrite a record
    // never shown.
    if (m_loaded && saveAndAnswer([this] {
            return updatePerson(m_book.store(), m_recordIndex, m_opened, input(), io::Clock::now());
        }))
        return;
    // Not loaded, not opened, the record gone, or another failure: nothing was written.
    MessageBox::show(this, store::kErrorCaption, kUpdateFailedText, Icon::Warning, Buttons::Ok);
    reject();
}

} // namespace vexal::editing
