#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace vexal::ui {

// Tells a screen reader what a command did ("홍길동 님을 저장했습니다."), where nothing the
// command does moves the focus to say it. Sighted users see nothing; the window's panels and
// messages say the same for them.
//
// - announce(): now, as a notification that appears in the window; a screen reader reads it
//   wherever the keyboard is (though not while the program floods it with other changes).
// - announceOnReturn(): with the control the keyboard comes back to when the dialog or message
//   on top closes. The text is that control's description until the keyboard moves on from
//   it, and a screen reader reads it with the control when the keyboard is back, as surely as
//   it reads the control. A text box is read without its description: there the text comes
//   as a notification when the keyboard is back.
class Announcer : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(QWidget *window);
    ~Announcer() override;

    void announce(const QString &text);
    void announceOnReturn(const QString &text);
    // The last text given; empty before the first.
    QString text() const { return m_text; }

private:
    void focusMoved(QWidget *old, QWidget *now);
    // Gives the control that carried the last text its own description back.
    void takeBack();

    QPointer<QWidget> m_window;
    QString m_text;
    QPointer<QWidget> m_carrier;
    QString m_carrierDescription;
    bool m_keyboardAway = false;
    bool m_keyboardBack = false;
    bool m_byNotification = false;
};

} // namespace vexal::ui
