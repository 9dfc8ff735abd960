#pragma once

#include "search/RoadAddressImport.h"
#include "search/RoadAddressTable.h"

#include <QStringList>
#include <QWidget>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QThread;
class QTimer;

namespace vexal::ui {
class FlatEdit;
class FlatProgressBar;
} // namespace vexal::ui

namespace vexal::search {

// The part of the postal code window for today's addresses: a search box that lists the
// road-name addresses of Addresses.DBZ as the user types, and "주소 자료 가져오기…", which
// imports the published address files with a progress bar and a cancel button. Without a
// table it shows only a line saying where to get the files and how to import them.
class RoadAddressPanel : public QWidget {
    Q_OBJECT

public:
    explicit RoadAddressPanel(QWidget *parent);
    ~RoadAddressPanel() override;

    bool hasTable() const { return m_table && m_table->isOpen(); }
    bool importing() const { return m_thread != nullptr; }
    // The chosen row; false when none is chosen.
    bool currentEntry(RoadAddressEntry *entry) const;
    ui::FlatEdit *searchEdit() const { return m_searchEdit; }

public slots:
    void search();       // runs at every change of the search box
    void importFiles();  // "주소 자료 가져오기…"
    void cancelImport(); // "가져오기 취소"

signals:
    void rowActivated();         // a double-click, or Enter in the search box or the list
    void tableChanged(bool has); // a table was opened (at start or after an import)
    void importFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openTable();
    void showProgress();
    void finishImport();

    // The search box's text with the syllable the input method is composing at the cursor.
    QString typedText() const;

    std::unique_ptr<RoadAddressTable> m_table;
    QString m_preedit;            // the input method's composition in the search box
    bool m_inInputMethod = false; // the box is taking an input method's event
    std::vector<quint32> m_shown; // the rows listed
    ui::FlatEdit *m_searchEdit = nullptr;
    QTableWidget *m_list = nullptr;
    QLabel *m_hint = nullptr;
    QPushButton *m_importButton = nullptr;
    ui::FlatProgressBar *m_importProgress = nullptr;
    QPushButton *m_cancelImportButton = nullptr;
    QWidget *m_searchRow = nullptr;

    // The import runs on a thread of its own; the window polls its progress.
    QThread *m_thread = nullptr;
    QTimer *m_poll = nullptr;
    std::atomic<qint64> m_done{0};
    std::atomic<qint64> m_total{0};
    std::atomic<bool> m_cancel{false};
    std::mutex m_badRowsLock;
    QStringList m_badRows;
    AddressImportResult m_result;
};

} // namespace vexal::search
