#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace vexal::ui {

// The accessible name of a control is the text of the label shown beside it.
// `label` may carry a mnemonic ("&Name"); the name is the text as read ("Name").
void setAccessibleLabel(QWidget *widget, const QString &label);
// Makes `label` the buddy of `widget` and names the widget after it.
void setBuddyLabel(QLabel *label, QWidget *widget);
// A new label with `text` in `parent`, the buddy of `control`, which is named after it.
QLabel *labelFor(const QString &text, QWidget *control, QWidget *parent);
// A new push button with `caption` in `parent`, named after it. It takes Enter only when made
// the dialog's default button.
QPushButton *pushButton(const QString &caption, QWidget *parent);

// `widget`, given the object name tests and tools find it by.
template <typename T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The label text as read: "&&" becomes "&", a single "&" goes.
QString withoutMnemonic(const QString &text);

// A combo box is read by its own accessible name (its label) with the entry on show as its
// value. Qt's own description on Linux names a combo box by the entry it shows instead (a
// colour picker would be called "검정"). Called by the combo boxes of the UI kit when they are
// made; once is enough.
void useNamedComboBoxes();

} // namespace vexal::ui
