#pragma once

#include <QDialog>

class QLabel;

namespace vexal::main {

// The information window "프로그램 정보": the program's picture with the version, the user
// name from the settings file (read afresh each time the window is made) and a link to the
// maker's home page.
class InfoDialog : public QDialog {
    Q_OBJECT

public:
    explicit InfoDialog(QWidget *parent = nullptr);
    ~InfoDialog() override;

    // The user name as shown.
    QString userName() const;

public slots:
    // The home page link: asks, and on Yes has the desktop open the maker's home page.
    void openHomePage();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showUserName();

    QLabel *m_picture = nullptr;
    QLabel *m_version = nullptr;         // version
    QLabel *m_homePageLink = nullptr;    // home page link
    QLabel *m_userNameCaption = nullptr; // "사용자 이름:"
    QLabel *m_userName = nullptr;        // the user name
};

// Asks whether to go to the maker's home page and, on Yes, has the desktop open it (the home
// page link of the information window and the menu's command).
void askToOpenHomePage(QWidget *parent);

} // namespace vexal::main
