#include "ui/Announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace vexal::ui {

namespace {

// A notification named by the text to tell.
class AccessibleAnnouncer : public QAccessibleWidget {
public:
    explicit AccessibleAnnouncer(Announcer *announcer)
        : QAccessibleWidget(announcer, QAccessible::Notification)
    { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<const Announcer *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *announcerFactory(const QString &, QObject *object)
{
    if (auto *announcer = qobject_cast<Announcer *>(object))
        return new AccessibleAnnouncer(announcer);
    return nullptr;
}

} // namespace

Announcer::Announcer(QWidget *window) : QWidget(window), m_window(window)
{
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(announcerFactory);
    }
    setObjectName(QStringLiteral("announcer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // A point in the corner, under everything else, painting nothing.
    setGeometry(0, 0, 1, 1);
    lower();
    hide();
    // Queued: a change of focus is told to assistive tools after the change is made, and the
    // description is put back only after that.
    connect(qApp, &QApplication::focusChanged, this, &Announcer::focusMoved, Qt::QueuedConnection);
}

Announcer::~Announcer()
{
    takeBack();
}

void Announcer::announce(const QString &text)
{
    m_text = text;
    // Shown anew for every text: the showing is what a screen reader reads.
    hide();
    lower();
    show();
}

void Announcer::announceOnReturn(const QString &text)
{
    takeBack();
    m_text = text;
    QWidget *carrier = m_window ? m_window->focusWidget() : nullptr;
    if (!carrier) {
        announce(text);
        return;
    }
    m_carrier = carrier;
    m_keyboardAway = QApplication::focusWidget() != carrier;
    m_keyboardBack = false;
    // A screen reader reads a text box by its label and text, not its description: there the
    // text comes as a notification once the keyboard is back.
    m_byNotification = qobject_cast<QLineEdit *>(carrier) || qobject_cast<QPlainTextEdit *>(carrier)
        || qobject_cast<QTextEdit *>(carrier);
    if (m_byNotification)
        return;
    m_carrierDescription = carrier->accessibleDescription();
    carrier->setAccessibleDescription(text);
}

void Announcer::focusMoved(QWidget *, QWidget *now)
{
    if (!m_carrier)
        return;
    if (now != m_carrier) {
        // Away to the dialog or message on top, or on from the control after coming back.
        if (m_keyboardBack)
            takeBack();
        else
            m_keyboardAway = true;
    } else if (m_keyboardAway && !m_keyboardBack) {
        m_keyboardBack = true;
        if (m_byNotification) {
            takeBack();
            announce(m_text);
        }
    }
}

void Announcer::takeBack()
{
    // Put back while the keyboard is elsewhere: a screen reader says nothing of it.
    if (m_carrier && !m_byNotification)
        m_carrier->setAccessibleDescription(m_carrierDescription);
    m_carrier = nullptr;
    m_byNotification = false;
    m_carrierDescription.clear();
    m_keyboardAway = false;
    m_keyboardBack = false;
}

} // namespace vexal::ui
