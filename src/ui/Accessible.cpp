#include "ui/Accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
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

QLabel *labelFor(const QString &text, QWidget *control, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    setBuddyLabel(label, control);
    return label;
}

QPushButton *pushButton(const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    setAccessibleLabel(button, caption);
    button->setAutoDefault(false);
    return button;
}

} // namespace vexal::ui

namespace vexal::ui {

namespace {

class NamedComboBox : public QAccessibleWidget {
public:
    explicit NamedComboBox(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) { }

    QComboBox *comboBox() const { return static_cast<QComboBox *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            if (!comboBox()->accessibleName().isEmpty())
                return comboBox()->accessibleName();
            return comboBox()->currentText();
        case QAccessible::Value:
            return comboBox()->currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    // Its entries are read in the list it opens, not as children of the closed box: the page
    // selector of a large book would otherwise hand over tens of thousands of them.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        if (action == showMenuAction() || action == pressAction())
            comboBox()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface *namedComboBoxFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("QComboBox") && object && object->isWidgetType()) {
        auto *box = static_cast<QComboBox *>(object);
        if (!box->isEditable())
            return new NamedComboBox(box);
    }
    return nullptr;
}

} // namespace

void useNamedComboBoxes()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(namedComboBoxFactory);
}

} // namespace vexal::ui
