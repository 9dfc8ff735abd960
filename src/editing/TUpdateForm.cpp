/*
 * Edits one stored person, addressed by record position. The constructor reads that record, fills
 * the inputs and keeps a copy in m_opened; a save hands UpdatePerson the position, that copy and
 * the new input together. m_loaded guards this: it is set only after a successful read, and
 * without it UpdatePerson is not called.
 */
#include "editing/TUpdateForm.h"

#include "editing/UpdatePerson.h"
#include "io/Clock.h"
#include "main/TMainForm.h"
#include "search/TPostForm.h"
#include "store/Messages.h"
#include "ui/FlatControls.h"
#include "ui/MessageBox.h"

namespace vexal::editing {

using ui::Buttons;
using ui::Icon;
using ui::MessageBox;

TUpdateForm::TUpdateForm(main::TMainForm *main, qint64 recordIndex)
    : PersonForm(main, QStringLiteral("데이타 수정"), false), m_recordIndex(recordIndex)
{
    FormCreate();
    connect(SpeedButton1, &QToolButton::clicked, this, &TUpdateForm::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TUpdateForm::SpeedButton2Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TUpdateForm::SpeedButton4Click);
}

void TUpdateForm::FormCreate()
{
    store::PersonRecord record;
    const io::Status read = m_main->Store.ReadRecord(m_recordIndex, &record);
    if (!read) {
        m_loadError = read.message();
        // Index -1 leaves the combo box with no selection, so a failed read does not show a choice
        // that looks like stored data.
        ComboBox1->setCurrentIndex(-1);
        ComboBox2->setCurrentIndex(-1);
        return;
    }
    putRecord(record);
    // Copied from the record as read, not from the inputs, because a position alone does not
    // identify a person once a sort has moved the records.
    m_opened = record;
    m_loaded = true;
}

void TUpdateForm::FormActivate()
{
    setFullForm(true);
    centreOnMainWindow();
    applyTheme();
}

void TUpdateForm::SpeedButton4Click()
{
    search::TPostForm1 lookup(this, m_main->ThemeBorderColor, m_main->ThemeFlatColor, MaskEdit5, Edit10);
    lookup.exec();
}

void TUpdateForm::SpeedButton2Click()
{
    reject();
}

void TUpdateForm::SpeedButton1Click()
{
    // A record that could not be read is not saved: its empty inputs would overwrite a record
    // never shown.
    if (m_loaded
        && saveAndAnswer([this] {
               return UpdatePerson(m_main->Store, m_recordIndex, m_opened, input(), io::Clock::now());
           }))
        return;
    // Not loaded, not opened, the record gone, or another failure: nothing was written.
    MessageBox::show(this, kUpdateFailedText, store::kErrorCaption, Icon::Warning, Buttons::Ok);
    // Closing discards the typed changes; a newly constructed form reads the record afresh.
    reject();
}

} // namespace vexal::editing
