#include "ui/Accessible.h"

#include <QLabel>
#include <QWidget>

namespace vexal::ui {

QString withoutMnemonic(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&'))
                result += text.at(++i);
            continue;
        }
        result += text.at(i);
    }
    return result;
}

void setAccessibleLabel(QWidget *widget, const QString &label)
{
    if (widget)
        widget->setAccessibleName(withoutMnemonic(label).trimmed());
}

void setBuddyLabel(QLabel *label, QWidget *widget)
{
    if (!label || !widget)
        return;
    label->setBuddy(widget);
    setAccessibleLabel(widget, label->text());
}

} // namespace vexal::ui
