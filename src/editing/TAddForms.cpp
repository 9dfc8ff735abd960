#include "editing/TAddForms.h"

#include "editing/UpdatePerson.h"
#include "io/Clock.h"
#include "main/TMainForm.h"
#include "settings/Settings.h"
#include "store/Messages.h"
#include "ui/FlatControls.h"
#include "ui/MessageBox.h"

#include <exception>

namespace vexal::editing {

using ui::Buttons;
using ui::Icon;
using ui::MessageBox;

TAddForms::TAddForms(main::TMainForm *main)
    : PersonForm(main, QStringLiteral("뮤렌 추가"), true)
{
    FormCreate();
    connect(SpeedButton1, &QToolButton::clicked, this, &TAddForms::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TAddForms::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TAddForms::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TAddForms::SpeedButton4Click);
}

void TAddForms::FormCreate()
{
    ComboBox1->setCurrentIndex(0); // 남자
    ComboBox2->setCurrentIndex(1); // 없다
}

void TAddForms::FormActivate()
{
    const bool detail = settings::Detail(settings::settingsFile());
    setFullForm(detail);
    if (detail)
        centreOnDesktop();
    else
        centreOnMainWindow();
    applyTheme();
}

void TAddForms::SpeedButton3Click()
{
    setFullForm(!isFullForm());
    centreOnMainWindow();
}

void TAddForms::SpeedButton4Click()
{
    // The postal-code lookup fills MaskEdit5 and Edit10 once it exists.
}

void TAddForms::SpeedButton2Click()
{
    reject();
}

void TAddForms::SpeedButton1Click()
{
    SaveResult result;
    try {
        result = SaveNewPerson(m_main->Store, input(), io::Clock::now());
    } catch (const std::exception &) {
        MessageBox::show(this, kAddFailedText, store::kErrorCaption, Icon::Warning, Buttons::Ok);
        return;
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
    case SaveOutcome::OpenFailed:
        MessageBox::plain(this, kOpenFailedText);
        reject();
        return;
    case SaveOutcome::EmptyName:
        MessageBox::show(this, store::kNoNameText, store::kNoNameCaption, Icon::Warning, Buttons::Ok);
        return;
    case SaveOutcome::KnownName:
        MessageBox::show(this, store::kKnownNameText, store::kErrorCaption, Icon::Warning, Buttons::Ok);
        return;
    case SaveOutcome::Failed:
        MessageBox::show(this, kAddFailedText, store::kErrorCaption, Icon::Warning, Buttons::Ok);
        return;
    case SaveOutcome::ReplaceFailed:
        // The DBZ file is the old one, or (when only the last sync failed) already the new
        // one: the refresh shows whichever it is.
        MessageBox::plain(this, kInUseText);
        m_main->RefreshItemClick();
        reject();
        return;
    }
}

} // namespace vexal::editing
