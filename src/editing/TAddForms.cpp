/*
 * Takes the input for a new person and saves it through SaveNewPerson. The constructor presets the
 * two combo boxes and then wires the buttons; activation picks the compact or the full layout from
 * the settings. A save runs inside saveAndAnswer, and only the outcomes it leaves unanswered get a
 * message here, after which the dialog either closes or stays open for another try.
 */
#include "editing/TAddForms.h"

#include "editing/UpdatePerson.h"
#include "io/Clock.h"
#include "main/TMainForm.h"
#include "search/TPostForm.h"
#include "settings/Settings.h"
#include "store/Messages.h"
#include "ui/FlatControls.h"
#include "ui/MessageBox.h"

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
    // A layout toggled with SpeedButton3 is not written back to the setting, so running this again
    // returns to the stored choice.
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
    search::TPostForm lookup(this, m_main->ThemeBorderColor, m_main->ThemeFlatColor, MaskEdit5, Edit10);
    lookup.exec();
}

void TAddForms::SpeedButton2Click()
{
    reject();
}

void TAddForms::SpeedButton1Click()
{
    // Starts as Failed so that, should saveAndAnswer return false without setting it, the default
    // branch still reports a failed add.
    SaveOutcome outcome = SaveOutcome::Failed;
    if (saveAndAnswer([this] { return SaveNewPerson(m_main->Store, input(), io::Clock::now()); },
                      &outcome))
        return;
    switch (outcome) {
    case SaveOutcome::OpenFailed:
        MessageBox::plain(this, kOpenFailedText);
        // Closes the dialog; the branches below only return, which keeps it open so that the name
        // can be corrected and saved again.
        reject();
        return;
    case SaveOutcome::EmptyName:
        MessageBox::show(this, store::kNoNameText, store::kNoNameCaption, Icon::Warning, Buttons::Ok);
        return;
    case SaveOutcome::KnownName:
        MessageBox::show(this, store::kKnownNameText, store::kErrorCaption, Icon::Warning, Buttons::Ok);
        return;
    default: // SaveOutcome::Failed; saveAndAnswer() has answered the others
        MessageBox::show(this, kAddFailedText, store::kErrorCaption, Icon::Warning, Buttons::Ok);
        return;
    }
}

} // namespace vexal::editing
