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

// How a screen reader reads the controls of the UI kit, in place of Qt's own description on
// Linux. A combo box is read by its own accessible name (its label), with the entry on show as
// its value and its text (Qt's names it by the entry, and a colour picker would be called
// "검정"); a text box hands out its whole text as one run, so that it is read to its last
// character; a progress bar, which only shows that work goes on, is an animation without a
// value. Called by the controls of the UI kit when they are made; once is enough.
void useReadableControls();

} // namespace vexal::ui
