#pragma once

#include "ui/EditMask.h"
#include "ui/FlatColors.h"
#include "ui/FlatEdit.h"

namespace vexal::ui {

// A flat edit box with an edit mask (see EditMask). Without a mask it is a plain flat edit.
// text() reads the way the program expects from a masked box: a space for every position not
// typed, the literals kept (the untouched birthday box reads "    년  월  일").
// A text the mask cannot show as it is ("1965-05-05" in the birthday box) is shown as well as
// the mask allows and read back unchanged until the user changes the box: a save without a
// change stores it byte for byte.
class FlatMaskEdit : public FlatEdit {
    Q_OBJECT
public:
    explicit FlatMaskEdit(QWidget *parent = nullptr);

    // Sets the mask ("999-999;1;_") and empties the box; an empty mask removes it.
    void setEditMask(const QString &mask);
    QString editMask() const { return m_mask.source(); }
    const EditMask &mask() const { return m_mask; }

    // These hide QLineEdit's text() and setText(), which know nothing of blank positions.
    QString text() const;
    void setText(const QString &text);

private:
    void dropHeldText();

    EditMask m_mask;
    QString m_heldText; // the text set, while the mask cannot show it and the user has not typed
    bool m_holding = false;
};

} // namespace vexal::ui
