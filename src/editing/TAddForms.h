#pragma once

#include "editing/PersonForm.h"

namespace vexal::editing {

// The add dialog, "뮤렌 추가": a new person from the nineteen inputs, stored in front of all
// others. The `Detail` setting chooses the compact or the full form when it opens;
// "자세한 사항" switches between them.
class TAddForms : public PersonForm {
    Q_OBJECT

public:
    explicit TAddForms(main::TMainForm *main);

public slots:
    void SpeedButton1Click(); // 저장
    void SpeedButton2Click(); // 취소
    void SpeedButton3Click(); // 자세한 사항
    void SpeedButton4Click(); // postal-code lookup

protected:
    void FormActivate() override;

private:
    void FormCreate();
};

} // namespace vexal::editing
