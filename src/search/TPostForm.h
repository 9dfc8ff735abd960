#pragma once

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QPushButton;
class QShowEvent;
class QTableWidget;

namespace vexal::ui {
class TFlatEdit;
class TFlatMaskEdit;
}

namespace vexal::search {

struct ZipRow;

// The postal code lookup, "우편번호 검색": searches ZipCode.DBZ by a complete postal code or by
// the beginning of a town name and lists the matching rows. The three lookups are this one
// window; they differ only in what "입 력" and a double-click on a row do (see below) and in
// which buttons a search disables.
//
// The theme colours are handed in by the opener (the main window's ThemeBorderColor and
// ThemeFlatColor) and put on the two boxes when the dialog is shown.
class PostForm : public QDialog {
    Q_OBJECT

public:
    // How many milliseconds the scan lets pass between serving the window's events
    // (20 by default; 0 serves them before every record).
    void setPumpInterval(int ms) { m_pumpInterval = ms; }
    // True while a search runs.
    bool searching() const { return m_searching; }

public slots:
    void Button1Click();      // "검 색": the search
    void Button2Click();      // "입 력": hands the chosen row back and closes
    void Button3Click();      // "취 소": closes, handing nothing back
    void ListView1DblClick(); // as "입 력"

protected:
    // `zipBox` and `addressBox`: the opener's postal code and address boxes the chosen row goes
    // to. Without `handBack` (the stand-alone lookup) there is no "입 력" and a double-click on
    // a row does nothing.
    PostForm(QWidget *parent, quint32 borderColor, quint32 flatColor, ui::TFlatMaskEdit *zipBox,
             QLineEdit *addressBox, bool handBack);

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Closing while a search runs (close box, Esc, a hand-back by double-click) takes effect
    // when the search has finished.
    void done(int result) override;

private:
    void FormActivate();
    void setButtonsEnabled(bool enabled);
    void addRow(const ZipRow &row);
    void centreOnMainWindow();

    bool handsBack() const { return Button2 != nullptr; }

    ui::TFlatMaskEdit *MaskEdit1 = nullptr; // the postal code to find
    ui::TFlatEdit *Edit1 = nullptr;         // the beginning of the town (면/읍/동)
    QTableWidget *ListView1 = nullptr;      // the rows found
    QPushButton *Button1 = nullptr;         // 검 색
    QPushButton *Button2 = nullptr;         // 입 력 (not in the stand-alone lookup)
    QPushButton *Button3 = nullptr;         // 취 소

    quint32 m_borderColor;
    quint32 m_flatColor;
    QPointer<ui::TFlatMaskEdit> m_zipBox;
    QPointer<QLineEdit> m_addressBox;
    int m_pumpInterval = 20;
    bool m_activated = false;
    bool m_searching = false;
    bool m_closePending = false;
    int m_pendingResult = Rejected;
};

// Opened by the add dialog's postal-code button: the chosen row goes to its address box
// (Edit10) and postal code box (MaskEdit5).
class TPostForm : public PostForm {
    Q_OBJECT

public:
    TPostForm(QWidget *parent, quint32 borderColor, quint32 flatColor, ui::TFlatMaskEdit *MaskEdit5,
              QLineEdit *Edit10);
};

// Opened by the edit dialog's postal-code button, the same way.
class TPostForm1 : public PostForm {
    Q_OBJECT

public:
    TPostForm1(QWidget *parent, quint32 borderColor, quint32 flatColor, ui::TFlatMaskEdit *MaskEdit5,
               QLineEdit *Edit10);
};

// Opened from the main menu to look codes up without entering anything: no "입 력" button, and
// a double-click on a row does nothing.
class TPostForm2 : public PostForm {
    Q_OBJECT

public:
    TPostForm2(QWidget *parent, quint32 borderColor, quint32 flatColor);
};

} // namespace vexal::search
