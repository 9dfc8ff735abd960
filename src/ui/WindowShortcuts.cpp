#include "ui/WindowShortcuts.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QObject>
#include <QWidget>

namespace vexal::ui {

namespace {

// Whether `key` runs one of the enabled window-wide commands of `window`.
bool isWindowShortcut(QWidget *window, const QKeySequence &key)
{
    const QList<QAction *> actions = window->findChildren<QAction *>();
    for (const QAction *action : actions) {
        if (!action->isEnabled() || action->shortcutContext() == Qt::WidgetShortcut
            || action->shortcutContext() == Qt::WidgetWithChildrenShortcut)
            continue;
        for (const QKeySequence &shortcut : action->shortcuts()) {
            if (shortcut.matches(key) == QKeySequence::ExactMatch)
                return true;
        }
    }
    return false;
}

class ShortcutPrecedence : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType()) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const QKeySequence sequence(key->keyCombination());
            // Left unaccepted, the key goes to the short-cut instead of the box.
            if (key->modifiers() != Qt::NoModifier
                && isWindowShortcut(static_cast<QWidget *>(watched)->window(), sequence)) {
                event->ignore();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void giveWindowShortcutsPrecedence(QWidget *box)
{
    if (box)
        box->installEventFilter(new ShortcutPrecedence(box));
}

} // namespace vexal::ui
