/*
 * Runs the postal code lookup: one window class does the work, and three thin subclasses choose
 * its boxes and whether a row can be handed back. A search clears the list, opens the table and
 * scans it, adding each matching row while a pump lets window events through. Other slots can
 * therefore run in the middle of a search: m_searching marks that time, and a close requested
 * during it is kept in m_closePending and m_pendingResult until Button1Click finishes.
 */
#include "search/TPostForm.h"

#include "io/Pump.h"
#include "search/ZipCode.h"
#include "ui/FlatControls.h"
#include "ui/MessageBox.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vexal::search {

using ui::Buttons;
using ui::Icon;
using ui::MessageBox;

namespace {

const QString kMissingTableText = QStringLiteral("우편번호 DBZ 파일을 찾을수 없습니다.");
const QString kMissingTableCaption = QStringLiteral("에러 발생");
const QString kDoneText = QStringLiteral("검색이 끝났습니다.");
const QString kDoneCaption = QStringLiteral("완료");

// The header labels, the widths and the texts in addRow follow this order, and Button2Click reads
// the cells by it. ColumnCount comes last and so equals 5, the number of columns.
enum Column { ZipColumn, SidoColumn, GuColumn, DongColumn, BunjiColumn, ColumnCount };

QLabel *boxLabel(const char *name, const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(buddy);
    buddy->setAccessibleName(text);
    return label;
}

QPushButton *pushButton(const char *name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(caption);
    // With this off, a button does not become the default when it gets the focus, so Enter on 입 력
    // or 취 소 still goes to the search button.
    button->setAutoDefault(false);
    return button;
}

} // namespace

PostForm::PostForm(QWidget *parent, quint32 borderColor, quint32 flatColor, ui::TFlatMaskEdit *zipBox,
                   QLineEdit *addressBox, bool handBack)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint),
      m_borderColor(borderColor), m_flatColor(flatColor), m_zipBox(zipBox), m_addressBox(addressBox)
{
    setWindowTitle(QStringLiteral("우편번호 검색"));
    setModal(true);

    auto *outer = new QVBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->setContentsMargins(0, 0, 0, 8);
    outer->setSpacing(8);

    // The heading band keeps its own colour whatever the theme.
    auto *heading = new QLabel(QStringLiteral("우편번호 검색을 하신후에 주소를 입력하실수 있습니다."), this);
    heading->setObjectName(QStringLiteral("Label3"));
    heading->setAutoFillBackground(true);
    heading->setContentsMargins(10, 6, 10, 6);
    QPalette band = heading->palette();
    band.setColor(QPalette::Window, QColor(0x1E, 0x4E, 0x8C));
    band.setColor(QPalette::WindowText, Qt::white);
    heading->setPalette(band);
    outer->addWidget(heading);

    auto *boxes = new QHBoxLayout;
    boxes->setContentsMargins(10, 0, 10, 0);
    boxes->setSpacing(6);
    MaskEdit1 = new ui::TFlatMaskEdit(this);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit1->setEditMask(QStringLiteral("999-999;1;_"));
    // Three digits, the dash and three digits make 7 characters, the same 999-999 form that
    // zipRowFromCsvLine requires.
    MaskEdit1->setMaxLength(7);
    MaskEdit1->setFixedWidth(72);
    Edit1 = new ui::TFlatEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFixedWidth(130);
    Button1 = pushButton("Button1", QStringLiteral("검 색"), this);
    Button1->setDefault(true);
    boxes->addWidget(boxLabel("Label1", QStringLiteral("우편번호 검색"), MaskEdit1, this));
    boxes->addWidget(MaskEdit1);
    boxes->addSpacing(10);
    boxes->addWidget(boxLabel("Label2", QStringLiteral("면/읍/동 검색"), Edit1, this));
    boxes->addWidget(Edit1);
    boxes->addStretch(1);
    boxes->addWidget(Button1);
    outer->addLayout(boxes);

    ListView1 = new QTableWidget(0, ColumnCount, this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setHorizontalHeaderLabels({QStringLiteral("우편 번호"), QStringLiteral("시 도"),
                                          QStringLiteral("구"), QStringLiteral("동"),
                                          QStringLiteral("번지")});
    ListView1->setShowGrid(true);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setWordWrap(false);
    ListView1->verticalHeader()->hide();
    ListView1->verticalHeader()->setDefaultSectionSize(20);
    ListView1->horizontalHeader()->setHighlightSections(false);
    ListView1->horizontalHeader()->setStretchLastSection(true);
    // These add up to 492 of the 520 pixels the list gets below. The last column stretches, so its
    // 110 is only a starting value.
    const int widths[ColumnCount] = {72, 50, 110, 150, 110};
    for (int column = 0; column < ColumnCount; ++column)
        ListView1->setColumnWidth(column, widths[column]);
    ListView1->setFixedSize(520, 250);
    ListView1->setAccessibleName(QStringLiteral("우편번호 목록"));
    auto *list = new QHBoxLayout;
    list->setContentsMargins(10, 0, 10, 0);
    list->addWidget(ListView1);
    outer->addLayout(list);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 0, 10, 0);
    buttons->addStretch(1);
    if (handBack) {
        Button2 = pushButton("Button2", QStringLiteral("입 력"), this);
        buttons->addWidget(Button2);
        connect(Button2, &QPushButton::clicked, this, &PostForm::Button2Click);
        // Mouse events of a scroll area arrive at its viewport, so the filter goes there and not
        // on the table itself.
        ListView1->viewport()->installEventFilter(this);
    }
    Button3 = pushButton("Button3", QStringLiteral("취 소"), this);
    buttons->addWidget(Button3);
    outer->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &PostForm::Button1Click);
    connect(Button3, &QPushButton::clicked, this, &PostForm::Button3Click);

    setTabOrder(MaskEdit1, Edit1);
    setTabOrder(Edit1, Button1);
    setTabOrder(Button1, ListView1);
    if (Button2) {
        setTabOrder(ListView1, Button2);
        setTabOrder(Button2, Button3);
    } else {
        setTabOrder(ListView1, Button3);
    }
    MaskEdit1->setFocus();
}

void PostForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_activated && !event->spontaneous()) {
        m_activated = true;
        FormActivate();
    }
}

void PostForm::FormActivate()
{
    // The cast gives both elements one type, without which the braced list could not be deduced.
    for (ui::TFlatEdit *box : {static_cast<ui::TFlatEdit *>(MaskEdit1), Edit1}) {
        box->setColorBorderValue(m_borderColor);
        box->setColorFlatValue(m_flatColor);
    }
    centreOnMainWindow();
}

void PostForm::centreOnMainWindow()
{
    // The main window is the outermost of the windows that opened this one.
    QWidget *main = parentWidget();
    while (main && main->parentWidget())
        main = main->parentWidget();
    QRect frame = frameGeometry();
    if (main) {
        frame.moveCenter(main->frameGeometry().center());
    } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        frame.moveCenter(screen->availableGeometry().center());
    } else {
        return;
    }
    move(frame.topLeft());
}

bool PostForm::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps the table from handling the double-click as well. The first press of
    // the pair has already reached the table and selected the row under it.
    if (watched == ListView1->viewport() && event->type() == QEvent::MouseButtonDblClick
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        ListView1DblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The list is left enabled, so a double-click can still hand a row back during a search; done()
// then delays the closing.
void PostForm::setButtonsEnabled(bool enabled)
{
    Button1->setEnabled(enabled);
    if (Button2)
        Button2->setEnabled(enabled);
    Button3->setEnabled(enabled);
}

void PostForm::addRow(const ZipRow &row)
{
    const int at = ListView1->rowCount();
    ListView1->insertRow(at);
    const QString texts[ColumnCount] = {row.zip, row.sido, row.gu, row.dong, row.bunji};
    for (int column = 0; column < ColumnCount; ++column)
        ListView1->setItem(at, column, new QTableWidgetItem(texts[column]));
}

void PostForm::Button1Click()
{
    // Events are served inside the scan, so this slot could be entered again before the first call
    // returns; a second run would empty the list the first is filling.
    if (m_searching)
        return;
    ListView1->setRowCount(0);
    ZipCodeTable table;
    if (!table.open()) {
        // The list stays empty and the buttons as they are; the dialog stays usable.
        MessageBox::show(this, kMissingTableText, kMissingTableCaption, Icon::None, Buttons::Ok);
        return;
    }
    // The texts are taken once, so typing during the scan does not alter it. A row is listed if
    // its code equals the first text or its town begins with the second: 역삼 finds both 역삼동 and
    // 역삼1동, while an empty town box matches no town.
    const ZipQuery query(MaskEdit1->text(), Edit1->text());

    // The window stays painted and responsive during the scan; the disabled buttons keep a
    // second search, "입 력" and "취 소" from starting meanwhile. A close asked for meanwhile
    // waits for the end (see done()).
    setButtonsEnabled(false);
    m_searching = true;
    io::Pump pump([] { QCoreApplication::processEvents(); }, m_pumpInterval);
    const ZipScanEnd end =
        table.scan(query, [this](const ZipCodeRecord &record) { addRow(zipRowFrom(record)); }, pump);
    table.close();
    // Rows listed before a read failure stay in the list. m_searching is still set while either
    // message is open, so a close requested then waits too.
    if (end == ZipScanEnd::ReadFailed)
        MessageBox::standardError(this, table.status().message());
    else
        MessageBox::show(this, kDoneText, kDoneCaption, Icon::Information, Buttons::Ok);
    setButtonsEnabled(true);
    m_searching = false;

    // The flag is cleared before closing, or a dialog shown again would close by itself after its
    // next search.
    if (m_closePending) {
        m_closePending = false;
        QDialog::done(m_pendingResult);
    }
}

void PostForm::Button2Click()
{
    if (!handsBack())
        return;
    const QModelIndexList chosen = ListView1->selectionModel()->selectedRows();
    // Nothing chosen counts as a cancel: the opener's boxes keep their text.
    if (chosen.isEmpty()) {
        reject();
        return;
    }
    const int at = chosen.first().row();
    auto cell = [this, at](int column) {
        const QTableWidgetItem *item = ListView1->item(at, column);
        return item ? item->text() : QString();
    };
    // row.bunji stays empty because zipAddressText does not use it: 서울, 강남구 and 역삼동 become "서울 강남구
    // 역삼동 ", with a blank at the end.
    ZipRow row;
    row.zip = cell(ZipColumn);
    row.sido = cell(SidoColumn);
    row.gu = cell(GuColumn);
    row.dong = cell(DongColumn);
    // Each pointer is null when no box was given or the box has been destroyed since; the other
    // one is still filled.
    if (m_addressBox)
        m_addressBox->setText(zipAddressText(row));
    if (m_zipBox)
        m_zipBox->setText(row.zip);
    accept();
}

void PostForm::Button3Click()
{
    reject();
}

void PostForm::ListView1DblClick()
{
    if (handsBack())
        Button2Click();
}

// accept() and reject() both end here, and QDialog turns Esc and the close box into reject(), so
// this one place can delay them all.
void PostForm::done(int result)
{
    if (m_searching) {
        // The first request wins: a double-click hand-back followed by Esc still reports Accepted,
        // which agrees with the boxes it has already filled.
        if (!m_closePending) {
            m_closePending = true;
            m_pendingResult = result;
        }
        return;
    }
    QDialog::done(result);
}

TPostForm::TPostForm(QWidget *parent, quint32 borderColor, quint32 flatColor, ui::TFlatMaskEdit *MaskEdit5,
                     QLineEdit *Edit10)
    : PostForm(parent, borderColor, flatColor, MaskEdit5, Edit10, true)
{
    setObjectName(QStringLiteral("PostForm"));
}

TPostForm1::TPostForm1(QWidget *parent, quint32 borderColor, quint32 flatColor,
                       ui::TFlatMaskEdit *MaskEdit5, QLineEdit *Edit10)
    : PostForm(parent, borderColor, flatColor, MaskEdit5, Edit10, true)
{
    setObjectName(QStringLiteral("PostForm1"));
}

// Without hand-back, Button2 is not created and the event filter is not installed, so a
// double-click never reaches ListView1DblClick.
TPostForm2::TPostForm2(QWidget *parent, quint32 borderColor, quint32 flatColor)
    : PostForm(parent, borderColor, flatColor, nullptr, nullptr, false)
{
    setObjectName(QStringLiteral("PostForm2"));
}

} // namespace vexal::search
