#pragma once

#include "ui/TProgressForm.h"

#include <QPixmap>

namespace vexal::main {

class TMainForm;

// The loading window of the refresh command "데이타 로딩...": counts the DBZ file again into
// the main window's RecordCount while its bar moves, then has the main window show page 1.
// A missing or unreadable file is reported and counts 0; it is not created here.
class TWaitForm : public ui::TProgressForm {
    Q_OBJECT

public:
    explicit TWaitForm(TMainForm *main);
    ~TWaitForm() override;

protected:
    void DoWork() override;
    void FinishWork() override;

private:
    TMainForm *m_main;
};

// The loading window's picture: a stack of records with a turning arrow, `size` pixels square.
QPixmap loadingPicture(int size = 64);

} // namespace vexal::main
