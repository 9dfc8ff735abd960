#include "editing/TUpdateForm.h"

#include "editing/UpdatePerson.h"
#include "io/Clock.h"
#include "main/TMainForm.h"
#include "store/Messages.h"
#include "ui/FlatControls.h"
#include "ui/MessageBox.h"

#include <exception>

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
        ComboBox1->setCurrentIndex(-1);
        ComboBox2->setCurrentIndex(-1);
        return;
    }
    putRecord(record);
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
    // The postal-code lookup fills MaskEdit5 and Edit10 once it exists.
}

void TUpdateForm::SpeedButton2Click()
{
    reject();
}

void TUpdateForm::SpeedButton1Click()
{
    if (!m_loaded) {
        // Saving the empty inputs would overwrite a record never shown.
        MessageBox::show(this, kUpdateFailedText, store::kErrorCaption, Icon::Warning, Buttons::Ok);
        reject();
        return;
    }
    SaveResult result;
    try {
        result = UpdatePerson(m_main->Store, m_recordIndex, input(), io::Clock::now());
    } catch (const std::exception &) {
        result.outcome = SaveOutcome::Failed;
    }
    switch (result.outcome) {
    case SaveOutcome::Saved:
        m_main->RefreshItemClick();
        accept();
        return;
    case SaveOutcome::NoRoom:
        MessageBox::show(this, store::kNoRoomText, store::kNoRoomCaption, Icon::Error, Buttons::Ok);
        return;
    case SaveOutcome::Unencodable:
        MessageBox::show(this, unencodableText(result.field, result.characters),
                         store::kErrorCaption, Icon::Warning, Buttons::Ok);
        return;
    case SaveOutcome::ReplaceFailed:
        // Never silent: the user must not believe the change was stored. The refresh shows
        // the file as it is and keeps RecordCount true to it.
        MessageBox::plain(this, kInUseText);
        m_main->RefreshItemClick();
        reject();
        return;
    case SaveOutcome::OpenFailed:
    case SaveOutcome::EmptyName:
    case SaveOutcome::KnownName:
    case SaveOutcome::Failed:
        MessageBox::show(this, kUpdateFailedText, store::kErrorCaption, Icon::Warning, Buttons::Ok);
        reject();
        return;
    }
}

} // namespace vexal::editing
