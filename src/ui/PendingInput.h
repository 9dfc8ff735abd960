#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

class QCoreApplication;
class QInputMethodEvent;
class QWidget;

namespace vexal::ui {

// Korean is typed through an input method that holds the syllable being composed as pre-edit
// text in the focused box until something ends the composition. A button that never takes the
// focus (the flat buttons, the tool buttons, a menu entry) does not end it, so a command would
// read the box without its last syllable: 홍길 instead of 홍길동.
//
// Watches the whole application: a mouse press anywhere but in the composing box, every
// short-cut and leaving the box first commits the pending composition into its box, so that whatever command
// follows reads the whole text. An engine that commits the same composition once more as it
// is reset (ibus-hangul does) is not let to repeat it. One per program; setUpApplication()
// installs it.
class PendingInputCommitter : public QObject {
    Q_OBJECT
public:
    // Installs the one committer of the application (again: nothing happens).
    static void install(QCoreApplication &app);

    // Commits the composition being typed, if any, into the box that holds it: through the
    // input method when it does so itself, else by handing the box its pre-edit text as
    // typed. Every command that reads text is preceded by this.
    static void commitPendingInput();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit PendingInputCommitter(QObject *parent);
    void commit();
    bool insideComposingBox(const QWidget *widget) const;
    void guardAgainstRepeat(const QString &text);
    bool isRepeat(const QInputMethodEvent &event);

    static constexpr int kRepeatWindowMs = 1000;

    QPointer<QObject> m_composing; // the box that shows pre-edit text, if any
    QString m_preedit;
    QString m_finished;   // the composition the input method committed last, whole
    QString m_repeatText; // a commit of this text, alone and soon, is the engine repeating it
    QElapsedTimer m_repeatClock;
};

} // namespace vexal::ui
