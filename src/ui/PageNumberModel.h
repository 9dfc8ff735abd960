#pragma once

#include <QAbstractListModel>

namespace vexal::ui {

// The page numbers "1", "2", … of a page selector, offered a block at a time. A million people
// make 66,667 pages; a combo box that held them all would hand every one to the assistive
// tools that list a window's controls (a screen reader, a test tool) and keep tens of
// thousands of texts. Only the numbers up to a little past the page chosen are rows of the
// model; more come when the list is scrolled to its end (fetchMore) or a later page is chosen.
class PageNumberModel : public QAbstractListModel {
    Q_OBJECT
public:
    // How many more numbers become rows at a time.
    static constexpr int kBlock = 100;

    explicit PageNumberModel(QObject *parent = nullptr);

    int pageCount() const { return m_pageCount; }
    // Starts again with `count` pages, the first block of them as rows.
    void setPageCount(int count);
    // Makes sure the number at `row` and a block after it are rows.
    void revealThrough(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    void revealRows(int rows);

    int m_pageCount = 0;
    int m_rows = 0;
};

} // namespace vexal::ui
