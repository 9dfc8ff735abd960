#pragma once

#include "ui/ProgramDialog.h"

#include <functional>

class QCloseEvent;
class QLabel;
class QShowEvent;

namespace vexal::ui {
class FlatEdit;
class FlatToolButton;
} // namespace vexal::ui

namespace vexal::access {

// The start-up password gate, "사용자 확인": a small borderless window, always on top, that
// asks for the password and cannot be closed until the right one is typed. The third wrong
// password in one showing ends the program.
class PasswordDialog : public ui::ProgramDialog {
    Q_OBJECT

public:
    // `theme` gives the box its colours; the gate is a window of its own, centred on the
    // desktop (`parent` is normally none).
    PasswordDialog(const ui::Theme &theme, QWidget *parent);

    // The password file the typed password is checked against (settings::passwordFilePath()
    // unless set).
    void setPasswordFile(const QString &path) { m_passwordFile = path; }

    // Set once the password was accepted (or the switch was found off).
    bool passed() const { return m_passed; }
    // Set after the third wrong password: the program must end.
    bool endsProgram() const { return m_endsProgram; }
    int failedTries() const { return m_failedTries; }

public slots:
    void confirm(); // 확 인
    // Enter (key code 13) runs the check; every other key goes to the box. True when taken.
    bool passwordKeyPressed(int key);

    // Refuses a request to close unless the gate may close.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Whether a request to close may go through.
    bool mayClose() const { return m_accepted; }
    void check();

    QString m_passwordFile;
    QLabel *m_prompt = nullptr;
    ui::FlatEdit *m_passwordEdit = nullptr;
    ui::FlatToolButton *m_confirmButton = nullptr;
    bool m_accepted = false;    // the gate may close
    bool m_passed = false;      // the password was right
    bool m_endsProgram = false; // three wrong passwords
    int m_failedTries = 0;
};

// The gate at start-up, after the main window has been created and before it is shown: when
// the password file of `bookFile` has the password switched on, runs `applyTheme` (which reads
// the colour theme into `theme`) and shows the gate modally. A password file that cannot be
// read is said plainly and the program goes no further. Returns true when the program may go on (no password,
// or the right one typed); false after the third wrong password (or when the gate's loop ended in any other
// way without the password), when the caller must end the program at once without saving anything: return
// from main(). The third failure also asks a running event loop to stop.
bool runPasswordGate(const QString &bookFile, const ui::Theme &theme,
                     const std::function<void()> &applyTheme);

} // namespace vexal::access
