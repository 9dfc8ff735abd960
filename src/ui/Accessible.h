#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace vexal::ui {

// The accessible name of a control is the text of the label shown beside it.
// `label` may carry a mnemonic ("&Name"); the name is the text as read ("Name").
void setAccessibleLabel(QWidget *widget, const QString &label);
// Makes `label` the buddy of `widget` and names the widget after it.
void setBuddyLabel(QLabel *label, QWidget *widget);

// The label text as read: "&&" becomes "&", a single "&" goes.
QString withoutMnemonic(const QString &text);

} // namespace vexal::ui
