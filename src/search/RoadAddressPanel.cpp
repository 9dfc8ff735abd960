#include "search/RoadAddressPanel.h"

#include "ui/Accessible.h"
#include "ui/FlatControls.h"
#include "ui/MessageBox.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vexal::search {

using ui::named;

namespace {

const QString kNoTableText =
    QStringLiteral("도로명주소 자료가 없습니다: juso.go.kr의 \"주소DB\"(도로명주소 한글) 또는 epost.kr의 "
                   "\"우편번호 DB\"를 시도별로 내려받아 \"주소 자료 가져오기…\"로 가져오십시오.");
const QString kImportCaption = QStringLiteral("주소 자료 가져오기");
// Bad rows listed in the message at most; the rest are counted.
constexpr int kBadRowsShown = 20;

enum Column { CodeColumn, RoadColumn, LotColumn, BuildingColumn, ColumnCount };

} // namespace

RoadAddressPanel::RoadAddressPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("roadAddressPanel"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 0, 10, 0);
    outer->setSpacing(6);

    m_searchRow = new QWidget(this);
    auto *row = new QHBoxLayout(m_searchRow);
    row->setContentsMargins(0, 0, 0, 0);
    m_searchEdit = named(new ui::FlatEdit(m_searchRow), "addressSearchEdit");
    m_searchEdit->setMinimumWidth(300);
    m_searchEdit->installEventFilter(this);
    row->addWidget(
        named(ui::labelFor(QStringLiteral("주소 검색"), m_searchEdit, m_searchRow), "addressSearchLabel"));
    row->addWidget(m_searchEdit, 1);
    outer->addWidget(m_searchRow);

    m_list = named(new QTableWidget(0, ColumnCount, this), "addressList");
    m_list->setHorizontalHeaderLabels({QStringLiteral("우편 번호"), QStringLiteral("도로명 주소"),
                                       QStringLiteral("지번 주소"), QStringLiteral("건물명")});
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setWordWrap(false);
    // Tab leaves the list for the next control; the arrows move through the rows.
    m_list->setTabKeyNavigation(false);
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setDefaultSectionSize(20);
    m_list->horizontalHeader()->setStretchLastSection(true);
    const int widths[ColumnCount] = {60, 230, 200, 120};
    for (int column = 0; column < ColumnCount; ++column)
        m_list->setColumnWidth(column, widths[column]);
    m_list->setFixedSize(660, 250);
    m_list->setAccessibleName(QStringLiteral("주소 목록"));
    m_list->installEventFilter(this);
    connect(m_list, &QTableWidget::cellDoubleClicked, this, &RoadAddressPanel::rowActivated);
    outer->addWidget(m_list);

    m_hint = named(new QLabel(kNoTableText, this), "addressHint");
    // As wide as the list and no wider, in lines: the window fits an 800 × 600 screen.
    m_hint->setWordWrap(true);
    m_hint->setFixedWidth(m_list->width());
    outer->addWidget(m_hint);

    auto *importRow = new QHBoxLayout;
    m_importButton = named(ui::pushButton(QStringLiteral("주소 자료 가져오기…"), this), "importButton");
    m_importProgress = named(new ui::FlatProgressBar(this), "importProgress");
    m_importProgress->setRange(0, 100);
    m_importProgress->setAccessibleName(QStringLiteral("가져오기 진행"));
    m_importProgress->hide();
    m_cancelImportButton = named(ui::pushButton(QStringLiteral("가져오기 취소"), this), "cancelImportButton");
    m_cancelImportButton->hide();
    importRow->addWidget(m_importButton);
    importRow->addWidget(m_importProgress, 1);
    importRow->addWidget(m_cancelImportButton);
    importRow->addStretch(1);
    outer->addLayout(importRow);

    connect(m_searchEdit, &QLineEdit::textChanged, this, &RoadAddressPanel::search);
    connect(m_importButton, &QPushButton::clicked, this, &RoadAddressPanel::importFiles);
    connect(m_cancelImportButton, &QPushButton::clicked, this, &RoadAddressPanel::cancelImport);
    setTabOrder(m_searchEdit, m_list);
    setTabOrder(m_list, m_importButton);
    openTable();
}

RoadAddressPanel::~RoadAddressPanel()
{
    if (m_thread) {
        m_cancel = true;
        m_thread->wait();
    }
}

void RoadAddressPanel::openTable()
{
    m_table = std::make_unique<RoadAddressTable>(kRoadAddressFileName);
    if (!m_table->open())
        m_table.reset();
    const bool has = hasTable();
    m_searchRow->setVisible(has);
    m_list->setVisible(has);
    m_hint->setVisible(!has);
    m_list->setRowCount(0);
    if (has)
        search();
    emit tableChanged(has);
}

QString RoadAddressPanel::typedText() const
{
    QString text = m_searchEdit->text();
    // A syllable counts as soon as it is begun ("래" of 래미안); a consonant alone ("ㄹ") is
    // found in no name yet and would empty the list at each new syllable.
    const bool syllable = std::any_of(m_preedit.begin(), m_preedit.end(),
                                      [](QChar c) { return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3; });
    if (syllable)
        text.insert(qBound(0, m_searchEdit->cursorPosition(), static_cast<int>(text.size())), m_preedit);
    return text;
}

void RoadAddressPanel::search()
{
    if (m_inInputMethod)
        return; // once the input method's whole change is in
    m_list->setRowCount(0);
    m_shown.clear();
    if (!hasTable())
        return;
    m_shown = m_table->find(typedText());
    const std::vector<quint32> &rows = m_shown;
    m_list->setRowCount(static_cast<int>(rows.size()));
    for (int at = 0; at < static_cast<int>(rows.size()); ++at) {
        const RoadAddressEntry e = m_table->entry(rows[static_cast<size_t>(at)]);
        const QString texts[ColumnCount] = {e.code, e.roadAddress, e.lotAddress, e.building};
        for (int column = 0; column < ColumnCount; ++column)
            m_list->setItem(at, column, new QTableWidgetItem(texts[column]));
    }
    if (!rows.empty())
        m_list->selectRow(0);
}

bool RoadAddressPanel::currentEntry(RoadAddressEntry *entry) const
{
    if (!hasTable())
        return false;
    const QModelIndexList chosen = m_list->selectionModel()->selectedRows();
    if (chosen.isEmpty())
        return false;
    const size_t at = static_cast<size_t>(chosen.first().row());
    if (at >= m_shown.size())
        return false;
    *entry = m_table->entry(m_shown[at]);
    return true;
}

bool RoadAddressPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_searchEdit && event->type() == QEvent::InputMethod) {
        // The box takes the event first; then the list follows the syllable being composed.
        m_preedit = static_cast<QInputMethodEvent *>(event)->preeditString();
        m_inInputMethod = true;
        const bool handled = static_cast<QObject *>(m_searchEdit)->event(event);
        m_inInputMethod = false;
        search();
        return handled;
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            emit rowActivated();
            return true;
        }
        // Up and down in the search box move through the list.
        if (watched == m_searchEdit && (key == Qt::Key_Down || key == Qt::Key_Up) && m_list->rowCount() > 0) {
            const int now = m_list->currentRow();
            const int next = qBound(0, now + (key == Qt::Key_Down ? 1 : -1), m_list->rowCount() - 1);
            m_list->selectRow(next);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RoadAddressPanel::importFiles()
{
    if (m_thread)
        return;
    const QStringList files = ui::FileDialogs::getOpenFileNames(
        this, kImportCaption, QString(), QStringLiteral("주소 자료 (*.zip *.txt);;모든 파일 (*)"));
    if (files.isEmpty())
        return;
    m_done = 0;
    m_total = 0;
    m_cancel = false;
    m_badRows.clear();
    m_result = AddressImportResult();
    // The table is closed while the import runs, so that the new one can take its place.
    m_table.reset();
    m_list->setRowCount(0);
    m_shown.clear();
    // The keyboard goes to "가져오기 취소" while the import runs.
    m_importProgress->setValue(0);
    m_importProgress->show();
    m_cancelImportButton->show();
    m_cancelImportButton->setFocus(Qt::OtherFocusReason);
    m_importButton->setEnabled(false);
    m_thread = QThread::create([this, files] {
        m_result = importRoadAddresses(
            files, kRoadAddressFileName,
            [this](const QString &file, qint64 line, const QString &problem) {
                const std::lock_guard<std::mutex> hold(m_badRowsLock);
                m_badRows << QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(problem);
            },
            [this](qint64 done, qint64 total) {
                m_done = done;
                m_total = total;
                return !m_cancel.load();
            });
    });
    connect(m_thread, &QThread::finished, this, &RoadAddressPanel::finishImport);
    m_poll = new QTimer(this);
    connect(m_poll, &QTimer::timeout, this, &RoadAddressPanel::showProgress);
    m_poll->start(100);
    m_thread->start();
}

void RoadAddressPanel::showProgress()
{
    const qint64 total = m_total;
    m_importProgress->setValue(total > 0 ? static_cast<int>(m_done * 100 / total) : 0);
}

void RoadAddressPanel::cancelImport()
{
    m_cancel = true;
}

void RoadAddressPanel::finishImport()
{
    m_thread->wait();
    m_thread->deleteLater();
    m_thread = nullptr;
    m_poll->stop();
    m_poll->deleteLater();
    m_poll = nullptr;
    m_importProgress->hide();
    m_cancelImportButton->hide();
    m_importButton->setEnabled(true);
    openTable();

    QString text;
    if (m_result.cancelled) {
        text = QStringLiteral("가져오기를 취소했습니다. 주소 자료는 그대로입니다.");
    } else if (!m_result.status) {
        text = QStringLiteral("주소 자료를 가져오지 못했습니다. 주소 자료는 그대로입니다.\n%1")
                   .arg(m_result.status.message());
    } else {
        text = QStringLiteral("주소 %1건을 가져왔습니다.").arg(m_result.written);
    }
    if (m_result.skipped > 0) {
        text += QStringLiteral("\n잘못된 줄 %1개는 건너뛰었습니다:").arg(m_result.skipped);
        const std::lock_guard<std::mutex> hold(m_badRowsLock);
        for (const QString &line : m_badRows.mid(0, kBadRowsShown))
            text += u'\n' + line;
        if (m_badRows.size() > kBadRowsShown)
            text += QStringLiteral("\n…");
    }
    const bool failed = !m_result.status && !m_result.cancelled;
    ui::MessageBox::show(this, failed ? QStringLiteral("에러 발생") : QStringLiteral("완료"), text,
                         failed ? ui::Icon::Error : ui::Icon::Information, ui::Buttons::Ok);
    emit importFinished();
}

} // namespace vexal::search
