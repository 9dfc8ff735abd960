#include "ui/Accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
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

// The text of a control, read by a screen reader through Qt's text interface. All of it is one
// run of text attributes: Qt's own line edit gives an empty run at every offset, which Orca
// joins into the text less its last character ("안소" for 안소희, "user18@example.k").
class WholeTextRuns : public QAccessibleTextInterface {
public:
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }
    QString text(int startOffset, int endOffset) const override
    {
        if (startOffset > endOffset)
            return QString();
        return shownText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(shownText().size()); }

protected:
    // The text the control shows, as a screen reader reads it.
    virtual QString shownText() const = 0;
};

// A one-line text box: its text, selection and cursor as the box holds them.
class AccessibleLineEdit : public QAccessibleWidget,
                           public WholeTextRuns,
                           public QAccessibleEditableTextInterface {
public:
    explicit AccessibleLineEdit(QLineEdit *edit) : QAccessibleWidget(edit, QAccessible::EditableText) { }

    QLineEdit *edit() const { return static_cast<QLineEdit *>(widget()); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return shownText();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !edit()->isReadOnly();
        state.readOnly = edit()->isReadOnly();
        state.selectableText = true;
        state.passwordEdit = edit()->echoMode() != QLineEdit::Normal;
        return state;
    }

    // --- text ---
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !edit()->hasSelectedText())
            return;
        *startOffset = edit()->selectionStart();
        *endOffset = edit()->selectionEnd();
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            edit()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0)
            edit()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    QRect characterRect(int offset) const override
    {
        // Measured from the start of the text; a text scrolled sideways is not followed.
        const QString shown = shownText();
        const QFontMetrics metrics(edit()->font());
        const QRect box = edit()->contentsRect().marginsRemoved(edit()->textMargins());
        const int x = box.left() + metrics.horizontalAdvance(shown.left(offset));
        const int width = metrics.horizontalAdvance(shown.mid(offset, 1));
        return QRect(edit()->mapToGlobal(QPoint(x, box.top())), QSize(width, box.height()));
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int) override { edit()->setCursorPosition(startIndex); }

    // --- editable text ---
    void deleteText(int startOffset, int endOffset) override
    {
        replaceText(startOffset, endOffset, QString());
    }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        if (edit()->isReadOnly() || startOffset > endOffset)
            return;
        QString changed = edit()->text();
        changed.replace(startOffset, endOffset - startOffset, text);
        edit()->setText(changed);
        edit()->setCursorPosition(startOffset + static_cast<int>(text.size()));
    }

private:
    QString shownText() const override
    {
        return edit()->echoMode() == QLineEdit::Normal ? edit()->text() : edit()->displayText();
    }
};

// A drop-down list that cannot be typed in: named by its label, its entry on show its value
// and its text, the one a screen reader reads.
class NamedComboBox : public QAccessibleWidget, public WholeTextRuns {
public:
    explicit NamedComboBox(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) { }

    QComboBox *comboBox() const { return static_cast<QComboBox *>(widget()); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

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

    // --- text: the entry on show, read only ---
    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override { }

private:
    QString shownText() const override { return comboBox()->currentText(); }
};

// The program's bars show that work goes on, going round from 0 to 100 again and again: an
// animation to a screen reader, which would otherwise read its percentages as progress, late.
class ActivityBar : public QAccessibleWidget {
public:
    explicit ActivityBar(QWidget *bar) : QAccessibleWidget(bar, QAccessible::Animation) { }
};

QAccessibleInterface *readableControlFactory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("vexal::ui::FlatProgressBar"))
        return new ActivityBar(static_cast<QWidget *>(object));
    if (className == QLatin1String("QComboBox")) {
        auto *box = static_cast<QComboBox *>(object);
        if (!box->isEditable())
            return new NamedComboBox(box);
    }
    if (className == QLatin1String("QLineEdit"))
        return new AccessibleLineEdit(static_cast<QLineEdit *>(object));
    return nullptr;
}

} // namespace

void useReadableControls()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(readableControlFactory);
}

} // namespace vexal::ui
