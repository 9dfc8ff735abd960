#pragma once

#include "editing/PersonDialog.h"

namespace vexal::editing {

// The add dialog, "뮤렌 추가": a new person from the nineteen inputs, stored in front of all
// others. The `Detail` setting chooses the compact or the full form when it opens;
// "자세한 사항" switches between them.
class AddPersonDialog : public PersonDialog {
    Q_OBJECT

public:
    AddPersonDialog(store::AddressBook &book, const ui::Theme &theme, QWidget *parent);

public slots:
    void save();
    void toggleDetails();

protected:
    void firstShown() override;
};

} // namespace vexal::editing
