/*
 * Grows a list of page numbers by appending rows: m_rows never exceeds m_pageCount and shrinks
 * only in a model reset.
 */
#include "ui/PageNumberModel.h"

#include <QtGlobal>

namespace vexal::ui {

PageNumberModel::PageNumberModel(QObject *parent) : QAbstractListModel(parent)
{ }

void PageNumberModel::setPageCount(int count)
{
    beginResetModel();
    m_pageCount = qMax(0, count);
    m_rows = qMin(m_pageCount, kBlock);
    endResetModel();
}

void PageNumberModel::revealThrough(int row)
{
    // Row 250 of 66,667 pages reveals 351 rows: 251 to include the row itself, then a block of
    // 100. The 64-bit sum cannot overflow for a row near the int limit.
    if (row >= 0)
        revealRows(qMin<qint64>(m_pageCount, qint64(row) + 1 + kBlock));
}

void PageNumberModel::revealRows(int rows)
{
    if (rows <= m_rows)
        return;
    // Qt wants the first and last new row, inclusive: growing from 100 to 200 announces 100 to
    // 199.
    beginInsertRows(QModelIndex(), m_rows, rows - 1);
    m_rows = rows;
    endInsertRows();
}

int PageNumberModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

QVariant PageNumberModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return QString::number(index.row() + 1);
}

bool PageNumberModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_rows < m_pageCount;
}

void PageNumberModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid())
        revealRows(qMin(m_pageCount, m_rows + kBlock));
}

} // namespace vexal::ui
