#pragma once

#include "io/Pump.h"
#include "ui/TProgressForm.h"

namespace vexal::main {
class TMainForm;
}

namespace vexal::editing {

// The delete command's progress window "데이타 삭제중...": deletes the person of the selected
// row while its bar moves, then has the main window show page 1.
class TDeleteForm1 : public ui::TProgressForm {
    Q_OBJECT

public:
    explicit TDeleteForm1(main::TMainForm *main);

    // The delete work, the same with and without the window: deletes the selected person and
    // reports any refusal or failure. True when the person was deleted.
    static bool DeleteWork(main::TMainForm *main, io::Pump *pump);

protected:
    void DoWork() override;
    void FinishWork() override;

private:
    main::TMainForm *m_main;
};

// The sort command's progress window "데이타 정렬중...": sorts the address book by name while
// its bar moves, then has the main window show page 1.
class TWaitForm1 : public ui::TProgressForm {
    Q_OBJECT

public:
    explicit TWaitForm1(main::TMainForm *main);

    // The sort work, the same with and without the window; reports any refusal or failure.
    static void SortWork(main::TMainForm *main, io::Pump *pump);

protected:
    void DoWork() override;
    void FinishWork() override;

private:
    main::TMainForm *m_main;
};

} // namespace vexal::editing
