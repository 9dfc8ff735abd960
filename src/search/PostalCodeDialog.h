#pragma once

#include "ui/ProgramDialog.h"

#include <QPointer>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vexal::ui {
class FlatEdit;
class FlatMaskEdit;
} // namespace vexal::ui

namespace vexal::search {

struct ZipRow;
class RoadAddressPanel;

// The postal code lookup, "우편번호 검색": searches ZipCode.DBZ by a complete postal code or by
// the beginning of a town name and lists the matching rows.
//
// Opened by the add and edit dialogs with their postal code and address boxes, it hands the
// chosen row back into them ("입 력", or a double-click on a row). Opened from the main menu
// without boxes, it only looks codes up: there is no "입 력" and a double-click does nothing.
// The theme's colours go on the two boxes. It comes up over the main window.
//
// With the road-name address table installed (Addresses.DBZ) the window searches it instead,
// as the user types, and hands back the five-digit code and the address as it is written;
// "주소 자료 가져오기…" imports that table.
class PostalCodeDialog : public ui::ProgramDialog {
    Q_OBJECT

public:
    PostalCodeDialog(const ui::Theme &theme, QWidget *parent, ui::FlatMaskEdit *zipBox = nullptr,
                     QLineEdit *addressBox = nullptr);

    // How many milliseconds the scan lets pass between serving the window's events
    // (20 by default; 0 serves them before every record).
    void setPumpInterval(int ms) { m_pumpInterval = ms; }
    // True while a search runs.
    bool searching() const { return m_searching; }

public slots:
    void search();           // "검 색"
    void handBack();         // "입 력": hands the chosen row back and closes
    void cancel();           // "취 소": closes, handing nothing back
    void rowDoubleClicked(); // as "입 력"

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Closing while a search runs (close box, Esc, a hand-back by double-click) takes effect
    // when the search has finished.
    void done(int result) override;

private:
    void setButtonsEnabled(bool enabled);
    void addRow(const ZipRow &row);

    bool handsBack() const { return m_handBackButton != nullptr; }
    // Shows the former boxes and list, or today's search when its table is there.
    void showAddressSearch(bool has);

    ui::FlatMaskEdit *m_codeEdit = nullptr;  // the postal code to find
    ui::FlatEdit *m_townEdit = nullptr;      // the beginning of the town (면/읍/동)
    QTableWidget *m_rows = nullptr;          // the rows found
    QPushButton *m_searchButton = nullptr;   // 검 색
    QPushButton *m_handBackButton = nullptr; // 입 력 (not in the look-up-only form)
    QPushButton *m_cancelButton = nullptr;   // 취 소
    RoadAddressPanel *m_addressPanel = nullptr;
    QWidget *m_formerBoxes = nullptr; // the code and town boxes and 검 색

    QPointer<ui::FlatMaskEdit> m_zipBox;
    QPointer<QLineEdit> m_addressBox;
    int m_pumpInterval = 20;
    bool m_searching = false;
    bool m_closePending = false;
    int m_pendingResult = Rejected;
};

} // namespace vexal::search
