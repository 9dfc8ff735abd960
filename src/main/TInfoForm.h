#pragma once

#include <QDialog>

class QLabel;

namespace vexal::main {

// The information window "프로그램 정보": the program's picture with the version, the user
// name from the settings file (read afresh each time the window is made) and a link to the
// maker's home page.
class TInfoForm : public QDialog {
    Q_OBJECT

public:
    explicit TInfoForm(QWidget *parent = nullptr);
    ~TInfoForm() override;

    // The user name as shown.
    QString userName() const;

public slots:
    // The home page link: asks, and on Yes has the desktop open the maker's home page.
    void Label4Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();

    QLabel *Image1 = nullptr;
    QLabel *Label3 = nullptr; // version
    QLabel *Label4 = nullptr; // home page link
    QLabel *Label5 = nullptr; // "사용자 이름:"
    QLabel *Label6 = nullptr; // the user name
};

} // namespace vexal::main
