#include "search/PostalCodeDialog.h"

#include "io/Pump.h"
#include "search/RoadAddressPanel.h"
#include "search/ZipCode.h"
#include "ui/Accessible.h"
#include "ui/FlatControls.h"
#include "ui/MessageBox.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vexal::search {

using ui::Buttons;
using ui::Icon;
using ui::labelFor;
using ui::MessageBox;
using ui::named;

namespace {

const QString kMissingTableText = QStringLiteral("우편번호 DBZ 파일을 찾을수 없습니다.");
const QString kMissingTableCaption = QStringLiteral("에러 발생");
const QString kDoneText = QStringLiteral("검색이 끝났습니다.");
const QString kDoneCaption = QStringLiteral("완료");

// The address field's room, in CP949 bytes.
constexpr int kAddressBytes = 100;

enum Column { ZipColumn, SidoColumn, GuColumn, DongColumn, BunjiColumn, ColumnCount };

} // namespace

PostalCodeDialog::PostalCodeDialog(const ui::Theme &theme, QWidget *parent, ui::FlatMaskEdit *zipBox,
                                   QLineEdit *addressBox)
    : ProgramDialog(QStringLiteral("postalCodeDialog"), QStringLiteral("우편번호 검색"),
                    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint,
                    parent),
      m_zipBox(zipBox), m_addressBox(addressBox)
{
    const bool handBack = zipBox || addressBox;
    setPlacement(Placement::OverOpener);

    auto *outer = new QVBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->setContentsMargins(0, 0, 0, 8);
    outer->setSpacing(8);

    // The heading band keeps its own colour whatever the theme.
    auto *heading = new QLabel(QStringLiteral("우편번호 검색을 하신후에 주소를 입력하실수 있습니다."), this);
    heading->setObjectName(QStringLiteral("heading"));
    heading->setAutoFillBackground(true);
    heading->setContentsMargins(10, 6, 10, 6);
    QPalette band = heading->palette();
    band.setColor(QPalette::Window, QColor(0x1E, 0x4E, 0x8C));
    band.setColor(QPalette::WindowText, Qt::white);
    heading->setPalette(band);
    outer->addWidget(heading);

    m_addressPanel = new RoadAddressPanel(this);
    outer->addWidget(m_addressPanel);

    m_formerBoxes = new QWidget(this);
    auto *boxes = new QHBoxLayout(m_formerBoxes);
    boxes->setContentsMargins(10, 0, 10, 0);
    boxes->setSpacing(6);
    m_codeEdit = new ui::FlatMaskEdit(this);
    m_codeEdit->setObjectName(QStringLiteral("codeEdit"));
    m_codeEdit->setEditMask(QStringLiteral("999-999;1;_"));
    m_codeEdit->setMaxLength(7);
    m_codeEdit->setFixedWidth(72);
    m_townEdit = new ui::FlatEdit(this);
    m_townEdit->setObjectName(QStringLiteral("townEdit"));
    m_townEdit->setFixedWidth(130);
    m_searchButton = named(ui::pushButton(QStringLiteral("검 색"), this), "searchButton");
    m_searchButton->setDefault(true);
    boxes->addWidget(named(labelFor(QStringLiteral("우편번호 검색"), m_codeEdit, this), "codeEditLabel"));
    boxes->addWidget(m_codeEdit);
    boxes->addSpacing(10);
    boxes->addWidget(named(labelFor(QStringLiteral("면/읍/동 검색"), m_townEdit, this), "townEditLabel"));
    boxes->addWidget(m_townEdit);
    boxes->addStretch(1);
    boxes->addWidget(m_searchButton);
    outer->addWidget(m_formerBoxes);

    m_rows = new QTableWidget(0, ColumnCount, this);
    m_rows->setObjectName(QStringLiteral("rowList"));
    m_rows->setHorizontalHeaderLabels({QStringLiteral("우편 번호"), QStringLiteral("시 도"),
                                       QStringLiteral("구"), QStringLiteral("동"), QStringLiteral("번지")});
    m_rows->setShowGrid(true);
    m_rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_rows->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_rows->setSelectionMode(QAbstractItemView::SingleSelection);
    m_rows->setWordWrap(false);
    m_rows->setTabKeyNavigation(false); // Tab goes on to the buttons; the arrows move through the rows
    m_rows->verticalHeader()->hide();
    m_rows->verticalHeader()->setDefaultSectionSize(20);
    m_rows->horizontalHeader()->setHighlightSections(false);
    m_rows->horizontalHeader()->setStretchLastSection(true);
    const int widths[ColumnCount] = {72, 50, 110, 150, 110};
    for (int column = 0; column < ColumnCount; ++column)
        m_rows->setColumnWidth(column, widths[column]);
    m_rows->setFixedSize(520, 250);
    m_rows->setAccessibleName(QStringLiteral("우편번호 목록"));
    auto *list = new QHBoxLayout;
    list->setContentsMargins(10, 0, 10, 0);
    list->addWidget(m_rows);
    outer->addLayout(list);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 0, 10, 0);
    buttons->addStretch(1);
    if (handBack) {
        m_handBackButton = named(ui::pushButton(QStringLiteral("입 력"), this), "handBackButton");
        buttons->addWidget(m_handBackButton);
        connect(m_handBackButton, &QPushButton::clicked, this, &PostalCodeDialog::handBack);
        m_rows->viewport()->installEventFilter(this);
    }
    m_cancelButton = named(ui::pushButton(QStringLiteral("취 소"), this), "cancelButton");
    buttons->addWidget(m_cancelButton);
    outer->addLayout(buttons);

    connect(m_searchButton, &QPushButton::clicked, this, &PostalCodeDialog::search);
    connect(m_cancelButton, &QPushButton::clicked, this, &PostalCodeDialog::cancel);

    setTabOrder(m_codeEdit, m_townEdit);
    setTabOrder(m_townEdit, m_searchButton);
    setTabOrder(m_searchButton, m_rows);
    if (m_handBackButton) {
        setTabOrder(m_rows, m_handBackButton);
        setTabOrder(m_handBackButton, m_cancelButton);
    } else {
        setTabOrder(m_rows, m_cancelButton);
    }
    setTabOrder(m_cancelButton, m_addressPanel->searchEdit());
    setThemedControls(theme, {m_codeEdit, m_townEdit, m_addressPanel->searchEdit()});
    connect(m_addressPanel, &RoadAddressPanel::tableChanged, this, &PostalCodeDialog::showAddressSearch);
    connect(m_addressPanel, &RoadAddressPanel::rowActivated, this, &PostalCodeDialog::rowDoubleClicked);
    connect(m_addressPanel, &RoadAddressPanel::importFinished, this, [this] {
        if (m_closePending) {
            m_closePending = false;
            QDialog::done(m_pendingResult);
        }
    });
    showAddressSearch(m_addressPanel->hasTable());
}

void PostalCodeDialog::showAddressSearch(bool has)
{
    m_formerBoxes->setVisible(!has);
    m_rows->setVisible(!has);
    m_searchButton->setDefault(!has);
    if (has)
        m_addressPanel->searchEdit()->setFocus();
    else
        m_codeEdit->setFocus();
}

bool PostalCodeDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_rows->viewport() && event->type() == QEvent::MouseButtonDblClick
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        rowDoubleClicked();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void PostalCodeDialog::setButtonsEnabled(bool enabled)
{
    m_searchButton->setEnabled(enabled);
    if (m_handBackButton)
        m_handBackButton->setEnabled(enabled);
    m_cancelButton->setEnabled(enabled);
    m_addressPanel->setEnabled(enabled); // no import during a search
}

void PostalCodeDialog::addRow(const ZipRow &row)
{
    const int at = m_rows->rowCount();
    m_rows->insertRow(at);
    const QString texts[ColumnCount] = {row.zip, row.sido, row.gu, row.dong, row.bunji};
    for (int column = 0; column < ColumnCount; ++column)
        m_rows->setItem(at, column, new QTableWidgetItem(texts[column]));
}

void PostalCodeDialog::search()
{
    if (m_searching)
        return;
    m_rows->setRowCount(0);
    ZipCodeTable table;
    if (!table.open()) {
        // The list stays empty and the buttons as they are; the dialog stays usable.
        MessageBox::show(this, kMissingTableCaption, kMissingTableText, Icon::None, Buttons::Ok);
        return;
    }
    const ZipQuery query(m_codeEdit->text(), m_townEdit->text());

    // The window stays painted and responsive during the scan; the disabled buttons keep a
    // second search, "입 력" and "취 소" from starting meanwhile. A close asked for meanwhile
    // waits for the end (see done()).
    setButtonsEnabled(false);
    m_searching = true;
    io::Pump pump([] { QCoreApplication::processEvents(); }, m_pumpInterval);
    const ZipScanEnd end = table.scan(
        query, [this](const ZipCodeRecord &record) { addRow(zipRowFrom(record)); }, pump);
    table.close();
    if (end == ZipScanEnd::ReadFailed)
        MessageBox::standardError(this, table.status().message());
    else
        MessageBox::show(this, kDoneCaption, kDoneText, Icon::Information, Buttons::Ok);
    setButtonsEnabled(true);
    m_searching = false;

    if (m_closePending) {
        m_closePending = false;
        QDialog::done(m_pendingResult);
    }
}

void PostalCodeDialog::handBack()
{
    if (!handsBack() || m_addressPanel->importing())
        return;
    if (m_addressPanel->hasTable()) {
        RoadAddressEntry entry;
        if (!m_addressPanel->currentEntry(&entry)) {
            reject();
            return;
        }
        if (m_zipBox)
            m_zipBox->setText(entry.code);
        if (m_addressBox) {
            // The address as it is written, the cursor after it for the detail (", 12층").
            m_addressBox->setText(writtenAddress(entry, kAddressBytes));
            m_addressBox->setCursorPosition(static_cast<int>(m_addressBox->text().size()));
            m_addressBox->setFocus();
        }
        accept();
        return;
    }
    const QModelIndexList chosen = m_rows->selectionModel()->selectedRows();
    if (chosen.isEmpty()) {
        reject();
        return;
    }
    const int at = chosen.first().row();
    auto cell = [this, at](int column) {
        const QTableWidgetItem *item = m_rows->item(at, column);
        return item ? item->text() : QString();
    };
    ZipRow row;
    row.zip = cell(ZipColumn);
    row.sido = cell(SidoColumn);
    row.gu = cell(GuColumn);
    row.dong = cell(DongColumn);
    if (m_addressBox)
        m_addressBox->setText(zipAddressText(row));
    if (m_zipBox)
        m_zipBox->setText(row.zip);
    accept();
}

void PostalCodeDialog::cancel()
{
    reject();
}

void PostalCodeDialog::rowDoubleClicked()
{
    if (handsBack())
        handBack();
}

void PostalCodeDialog::done(int result)
{
    if (m_addressPanel->importing()) {
        // Closing stops the import; the old table stays.
        m_addressPanel->cancelImport();
        m_closePending = true;
        m_pendingResult = result;
        return;
    }
    if (m_searching) {
        if (!m_closePending) {
            m_closePending = true;
            m_pendingResult = result;
        }
        return;
    }
    QDialog::done(result);
}

} // namespace vexal::search
