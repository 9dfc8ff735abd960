#include "ui/PendingInput.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QWidget>

namespace vexal::ui {

namespace {

PendingInputCommitter *&theCommitter()
{
    static PendingInputCommitter *committer = nullptr;
    return committer;
}

} // namespace

PendingInputCommitter::PendingInputCommitter(QObject *parent) : QObject(parent)
{ }

void PendingInputCommitter::install(QCoreApplication &app)
{
    if (theCommitter())
        return;
    theCommitter() = new PendingInputCommitter(&app);
    app.installEventFilter(theCommitter());
}

void PendingInputCommitter::commitPendingInput()
{
    if (PendingInputCommitter *committer = theCommitter())
        committer->commit();
    else if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::inputMethod()->commit();
}

void PendingInputCommitter::commit()
{
    if (!m_composing || m_preedit.isEmpty()) {
        QGuiApplication::inputMethod()->commit();
        return;
    }
    QPointer<QObject> box = m_composing;
    const QString text = m_preedit;
    // The input method commits its composition itself (into the focused box) and forgets it.
    QGuiApplication::inputMethod()->commit();
    if (m_composing == box && m_preedit == text) {
        // One that did not (or none at all) left the pre-edit text in the box: commit it there.
        m_composing = nullptr;
        m_preedit.clear();
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(box, &commit);
        QGuiApplication::inputMethod()->reset();
    }
    guardAgainstRepeat(text);
}

void PendingInputCommitter::guardAgainstRepeat(const QString &text)
{
    // Asked to commit, some engines (ibus-hangul) also commit their composition once more a
    // moment later, as they are reset: 홍길동 would become 홍길동동.
    m_repeatText = text;
    m_repeatClock.start();
}

bool PendingInputCommitter::isRepeat(const QInputMethodEvent &event)
{
    if (m_repeatText.isEmpty())
        return false;
    if (!event.preeditString().isEmpty() || m_repeatClock.elapsed() > kRepeatWindowMs) {
        m_repeatText.clear(); // typing goes on: whatever comes now is new
        return false;
    }
    if (event.commitString().isEmpty())
        return false;
    const bool repeat = event.commitString() == m_repeatText && event.replacementLength() == 0;
    m_repeatText.clear();
    return repeat;
}

bool PendingInputCommitter::insideComposingBox(const QWidget *widget) const
{
    const auto *box = qobject_cast<const QWidget *>(m_composing.data());
    return box && (widget == box || box->isAncestorOf(widget));
}

bool PendingInputCommitter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::InputMethod: {
        const auto *input = static_cast<QInputMethodEvent *>(event);
        if (isRepeat(*input))
            return true;
        if (!input->preeditString().isEmpty()) {
            m_composing = watched;
            m_preedit = input->preeditString();
        } else if (watched == m_composing) {
            // The composition ended: committed as a whole (m_finished) or dropped.
            m_finished = input->commitString() == m_preedit ? m_preedit : QString();
            m_composing = nullptr;
            m_preedit.clear();
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A click into the composing box itself is the box's own business (it moves the
        // cursor within the composition).
        if (watched->isWidgetType() && !insideComposingBox(static_cast<QWidget *>(watched)))
            commit();
        break;
    case QEvent::FocusOut:
        // Leaving the box ends its composition, also where no input method does it. The
        // input method may have committed it just before, on the way out.
        if (watched == m_composing)
            commit();
        else if (!m_finished.isEmpty())
            guardAgainstRepeat(m_finished);
        m_finished.clear();
        break;
    case QEvent::Shortcut:
        commit();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vexal::ui
