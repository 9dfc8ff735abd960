/*
 * Builds the person form as a dialog over the main window, with each input held in a member of its
 * own. buildInputs() makes, places and chains the inputs, and buildButtons() then fits the buttons
 * to them. putRecord() and input() move the texts between the inputs and a record, and must pair
 * the same member with the same field. saveAndAnswer() runs a save handed to it and refreshes the
 * main window when the book may have changed. The first show event calls FormActivate() once.
 */
#include "editing/PersonForm.h"

#include "editing/UpdatePerson.h"
#include "main/TMainForm.h"
#include "store/Messages.h"
#include "ui/Accessible.h"
#include "ui/FlatControls.h"
#include "ui/Hints.h"
#include "ui/MessageBox.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QShowEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QValidator>

#include <exception>

namespace vexal::editing {

using store::Field;

namespace {

// Where things go. Inputs stand in two columns of label and box; a wide box takes both.
constexpr int kBannerHeight = 44;
// The y of row 0. The sixth row, number 5, starts at 182 and ends at 203, leaving 5 pixels to the
// strip.
constexpr int kFirstRowY = 52;
// Row 6 starts here, 10 pixels below the strip, which covers 208 to 212.
constexpr int kFirstDetailRowY = 222;
constexpr int kRowPitch = 26;
constexpr int kRowHeight = 21;
constexpr int kLabelX[2] = {10, 264};
constexpr int kLabelWidth = 92;
constexpr int kInputX[2] = {104, 358};
constexpr int kInputWidth[2] = {148, 151};
// Spans both columns: 104 + 405 and 358 + 151 both come to 509.
constexpr int kWideWidth = 405;
constexpr int kStripY = 208;
// The last row of inputs ends at 222 + 3 * 26 + 21 = 321, 9 pixels above this banner. The banner
// is 20 high, so it ends at 350, just before the memo.
constexpr int kMemoBannerY = 330;
constexpr int kMemoY = 352;
constexpr int kMemoHeight = 212;
constexpr int kPanelHeight = 40;
// Read in buildInputs() for the memo's own limit and in fitMemo() for the byte count.
constexpr int kMemoBytes = 300;

// Keeps a line edit within a number of CP949 bytes: what an edit puts in beyond them is cut
// off its end (the cursor stands at the end of the text just put in).
class ByteLimit : public QValidator {
public:
    ByteLimit(int maxBytes, QObject *parent) : QValidator(parent), m_maxBytes(maxBytes) {}

    // Called by QLineEdit after a change, with the cursor behind the new text. Both arguments are
    // changed in place and taken over by the line edit, which is how the cut reaches the screen.
    State validate(QString &input, int &pos) const override
    {
        // For Edit6, limited to 2 bytes, two Hangul syllables typed or pasted at once give pos 2
        // and kept 1, so only the first stays.
        const int kept = fitInsertion(input, 0, pos, m_maxBytes);
        if (kept < pos) {
            input.remove(kept, pos - kept);
            pos = kept;
        }
        // The text has already been made to fit, so there is nothing to refuse; an Invalid here
        // would undo the edit as a whole.
        return Acceptable;
    }

private:
    int m_maxBytes;
};

// The picture banner across the top: a colour run with the program's name.
QPixmap bannerPicture(const QSize &size, const QString &title)
{
    QPixmap picture(size);
    QPainter painter(&picture);
    QLinearGradient run(0, 0, size.width(), 0);
    run.setColorAt(0.0, QColor(0x1E, 0x4E, 0x8C));
    run.setColorAt(0.6, QColor(0x5B, 0x9B, 0xD5));
    run.setColorAt(1.0, QColor(0xE8, 0xF1, 0xFA));
    painter.fillRect(picture.rect(), run);
    painter.setRenderHint(QPainter::Antialiasing);
    // A person: head and shoulders.
    painter.setPen(Qt::NoPen);
    // An alpha of 220 out of 255 lets a little of the colour run through.
    painter.setBrush(QColor(255, 255, 255, 220));
    painter.drawEllipse(QRectF(16, 7, 14, 14));
    QPainterPath shoulders;
    shoulders.addRoundedRect(QRectF(10, 23, 26, 16), 8, 8);
    painter.drawPath(shoulders);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(16);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The width less 56 is the 46 pixels left of the text plus a margin of 10 on the right.
    painter.drawText(QRect(46, 0, size.width() - 56, size.height()), Qt::AlignVCenter | Qt::AlignLeft,
                     title);
    return picture;
}

// The thin strip between the everyday inputs and the detail inputs.
QPixmap stripPicture(const QSize &size)
{
    QPixmap picture(size);
    QPainter painter(&picture);
    QLinearGradient run(0, 0, size.width(), 0);
    run.setColorAt(0.0, QColor(0x1E, 0x4E, 0x8C));
    run.setColorAt(1.0, QColor(0xE8, 0xF1, 0xFA));
    painter.fillRect(picture.rect(), run);
    return picture;
}

// The postal-code button's picture: a magnifying glass.
QIcon lookupGlyph()
{
    QPixmap picture(16, 16);
    // Needed first, as the contents of a new pixmap are undefined.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x1E, 0x4E, 0x8C), 2));
    painter.setBrush(QColor(0xD6, 0xE8, 0xFA));
    painter.drawEllipse(QRectF(2, 2, 8.5, 8.5));
    painter.setPen(QPen(QColor(0x1E, 0x4E, 0x8C), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(10, 10), QPointF(14, 14));
    // The painter must let go of the pixmap before the icon is made from it.
    painter.end();
    return QIcon(picture);
}

// Rows 0 to 5 count from the top of the form, rows from 6 on from below the strip, so row 7 is at
// 222 + 26 = 248.
int rowY(int row)
{
    return row < 6 ? kFirstRowY + row * kRowPitch : kFirstDetailRowY + (row - 6) * kRowPitch;
}

} // namespace

// Title bar only, without a close box. The main window is also the Qt parent and so deletes the
// dialog with itself if it still exists then.
PersonForm::PersonForm(main::TMainForm *main, const QString &caption, bool detailButton)
    : QDialog(main, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_main(main)
{
    setWindowTitle(caption);
    // Fixed before the buttons are built, because Panel1 is placed from height().
    setFixedSize(kWidth, kFullHeight);

    auto *banner = new QLabel(this);
    banner->setObjectName(QStringLiteral("Image1"));
    banner->setGeometry(0, 0, kWidth, kBannerHeight);
    banner->setPixmap(bannerPicture(banner->size(), caption));

    // Goes before buildButtons(), where MaskEdit5's position is read.
    buildInputs();

    auto *strip = new QLabel(this);
    strip->setObjectName(QStringLiteral("Image2"));
    strip->setGeometry(0, kStripY, kWidth, 4);
    strip->setPixmap(stripPicture(strip->size()));

    buildButtons(detailButton);
}

// Makes a line edit with both limits but gives it no place; place() does that later. The validator
// is owned by the edit and goes with it.
ui::TFlatEdit *PersonForm::addEdit(const char *name, int maxBytes)
{
    auto *edit = new ui::TFlatEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    // A limit in characters. A Hangul syllable takes two bytes, so a line can be full at half this
    // count, and ByteLimit is what stops it there.
    edit->setMaxLength(maxBytes);
    edit->setValidator(new ByteLimit(maxBytes, edit));
    return edit;
}

// Ties the label to its input through setBuddyLabel(), so the input must exist before its label is
// made.
QLabel *PersonForm::addLabel(const char *name, const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(QString::fromLatin1(name));
    ui::setBuddyLabel(label, buddy);
    return label;
}

// Sets label and input on one row. A wide input belongs in column 0: begun at 358 it would run
// past the dialog's right side.
void PersonForm::place(QLabel *label, QWidget *input, int column, int row, bool wide)
{
    const int y = rowY(row);
    label->setGeometry(kLabelX[column], y, kLabelWidth, kRowHeight);
    label->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    input->setGeometry(kInputX[column], y, wide ? kWideWidth : kInputWidth[column], kRowHeight);
}

// Each input appears here several times: where it is made, where it is placed, in the Tab order
// and, if it stands below the strip, in m_detailInputs. A new input has to be added to each, and
// to input(), putRecord() and applyTheme().
void PersonForm::buildInputs()
{
    // Created in Tab order, which the chain below makes explicit.
    Edit1 = addEdit("Edit1", 10);
    Edit2 = addEdit("Edit2", 3);
    Edit12 = addEdit("Edit12", 20);
    Edit13 = addEdit("Edit13", 20);
    Edit5 = addEdit("Edit5", 50);
    ComboBox1 = new ui::TFlatComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("남자"), QStringLiteral("여자")});
    ComboBox1->setPlaceholderText(QStringLiteral("선택하세요"));
    Edit7 = addEdit("Edit7", 20);
    Edit3 = addEdit("Edit3", 20);
    Edit4 = addEdit("Edit4", 20);
    MaskEdit3 = new ui::TFlatMaskEdit(this);
    MaskEdit3->setObjectName(QStringLiteral("MaskEdit3"));
    MaskEdit3->setEditMask(QStringLiteral("9999년99월99일;1;_"));
    Edit8 = addEdit("Edit8", 60);
    MaskEdit4 = new ui::TFlatMaskEdit(this);
    MaskEdit4->setObjectName(QStringLiteral("MaskEdit4"));
    MaskEdit4->setEditMask(QStringLiteral("999999-9999999;1;_"));
    Edit6 = addEdit("Edit6", 2);
    Edit9 = addEdit("Edit9", 40);
    MaskEdit5 = new ui::TFlatMaskEdit(this);
    MaskEdit5->setObjectName(QStringLiteral("MaskEdit5"));
    MaskEdit5->setEditMask(QStringLiteral("999-999;1;_"));
    Edit10 = addEdit("Edit10", 100);
    ComboBox2 = new ui::TFlatComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems({QStringLiteral("있다"), QStringLiteral("없다")});
    ComboBox2->setPlaceholderText(QStringLiteral("선택하세요"));
    Edit11 = addEdit("Edit11", 10);
    Memo1 = new ui::TFlatMemo(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMaxLength(kMemoBytes);
    // Tab leaves the memo instead of being typed into it.
    Memo1->setTabChangesFocus(true);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Needs Memo1 to exist, and connects before any record is put in, so a stored memo is held to
    // the limit as well.
    limitMemo();

    // The member numbers follow neither the rows nor the record's fields: Edit12 is the phone and
    // Edit3 the nickname. The field named in each line decides the label's text, so check it
    // against input() when changing one.
    place(addLabel("Label1", inputLabel(Field::Name), Edit1), Edit1, 0, 0);
    place(addLabel("Label2", inputLabel(Field::Age), Edit2), Edit2, 1, 0);
    place(addLabel("Label3", inputLabel(Field::Phone), Edit12), Edit12, 0, 1);
    place(addLabel("Label4", inputLabel(Field::HandPhone), Edit13), Edit13, 1, 1);
    place(addLabel("Label5", inputLabel(Field::Email), Edit5), Edit5, 0, 2);
    place(addLabel("Label6", inputLabel(Field::Sex), ComboBox1), ComboBox1, 1, 2);
    place(addLabel("Label7", inputLabel(Field::San), Edit7), Edit7, 0, 3);
    place(addLabel("Label8", inputLabel(Field::NickName), Edit3), Edit3, 1, 3);
    place(addLabel("Label9", inputLabel(Field::Job), Edit4), Edit4, 0, 4);
    place(addLabel("Label10", inputLabel(Field::Birth), MaskEdit3), MaskEdit3, 1, 4);
    place(addLabel("Label11", inputLabel(Field::Url), Edit8), Edit8, 0, 5, true);
    place(addLabel("Label12", inputLabel(Field::Zumin), MaskEdit4), MaskEdit4, 0, 6);
    place(addLabel("Label13", inputLabel(Field::BloodType), Edit6), Edit6, 1, 6);
    place(addLabel("Label14", inputLabel(Field::Hobby), Edit9), Edit9, 0, 7);
    place(addLabel("Label15", inputLabel(Field::ZipCode), MaskEdit5), MaskEdit5, 1, 7);
    place(addLabel("Label16", inputLabel(Field::Address), Edit10), Edit10, 0, 8, true);
    place(addLabel("Label17", inputLabel(Field::Cars), ComboBox2), ComboBox2, 0, 9);
    place(addLabel("Label18", inputLabel(Field::ResPect), Edit11), Edit11, 1, 9);
    // The postal code leaves room for the lookup button beside it.
    MaskEdit5->setFixedWidth(kInputWidth[1] - 28);

    // The strip is the parent of the banner text, so the label's coordinates below count from the
    // strip's corner.
    Shape18 = new ui::TShape(this);
    Shape18->setObjectName(QStringLiteral("Shape18"));
    Shape18->setGeometry(kLabelX[0], kMemoBannerY, kWidth - 2 * kLabelX[0], 20);
    auto *memoBanner = new QLabel(inputLabel(Field::Memo), Shape18);
    memoBanner->setObjectName(QStringLiteral("Label19"));
    memoBanner->setGeometry(8, 0, Shape18->width() - 16, Shape18->height());
    memoBanner->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    // The banner text is white because applyTheme() paints Shape18 in the border colour.
    QPalette white = memoBanner->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    memoBanner->setPalette(white);
    ui::setBuddyLabel(memoBanner, Memo1);
    Memo1->setGeometry(kLabelX[0], kMemoY, kWidth - 2 * kLabelX[0], kMemoHeight);

    // From Edit1 to Edit11 this follows the rows from left to right and top to bottom; the memo
    // comes last.
    const QList<QWidget *> order = {Edit1, Edit2, Edit12, Edit13, Edit5, ComboBox1, Edit7,
                                    Edit3, Edit4, MaskEdit3, Edit8, MaskEdit4, Edit6, Edit9,
                                    MaskEdit5, Edit10, ComboBox2, Edit11, Memo1};
    // Starts at 1, as each step links an input to the one before it: 19 inputs take 18 links.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    // The inputs of rows 6 to 9 and the memo. Their focus policies are stored at the same
    // positions, before setFullForm() first changes them.
    m_detailInputs = {MaskEdit4, Edit6, Edit9, MaskEdit5, Edit10, ComboBox2, Edit11, Memo1};
    for (QWidget *input : std::as_const(m_detailInputs))
        m_detailPolicies << input->focusPolicy();
}

// Makes and places the buttons without connecting any click. SpeedButton3 is made only when
// detailButton is set, so test it before use.
void PersonForm::buildButtons(bool detailButton)
{
    SpeedButton4 = new ui::TFlatSpeedButton(this);
    SpeedButton4->setObjectName(QStringLiteral("SpeedButton4"));
    SpeedButton4->setGlyph(lookupGlyph());
    const QString lookupHint = QStringLiteral("우편번호/주소 검색 입력");
    ui::setHint(SpeedButton4, lookupHint);
    ui::setAccessibleLabel(SpeedButton4, lookupHint);
    // The 4 pixels of gap and 24 of button fill the 28 by which MaskEdit5 was narrowed.
    SpeedButton4->setGeometry(MaskEdit5->x() + MaskEdit5->width() + 4, MaskEdit5->y(), 24, kRowHeight);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    Panel1->setGeometry(0, height() - kPanelHeight, kWidth, kPanelHeight);

    // Children of Panel1, so x and y count from the panel and the buttons move with it when the
    // form changes its height.
    auto makeButton = [this](const char *name, const QString &caption, int x) {
        auto *button = new ui::TFlatSpeedButton(Panel1);
        button->setObjectName(QString::fromLatin1(name));
        button->setCaption(caption);
        ui::setAccessibleLabel(button, caption);
        button->setGeometry(x, 6, 100, kPanelHeight - 12);
        return button;
    };
    if (detailButton)
        SpeedButton3 = makeButton("SpeedButton3", QStringLiteral("자세한 사항"), 10);
    SpeedButton1 = makeButton("SpeedButton1", QStringLiteral("저장"), kWidth - 220);
    SpeedButton2 = makeButton("SpeedButton2", QStringLiteral("취소"), kWidth - 110);
    // The panel has to lie above the detail inputs, which stay visible to Qt in the compact form
    // and are merely covered.
    Panel1->raise();
}

// Notes each insertion on contentsChange and cuts on contentsChanged. A change that adds nothing
// is passed over, as it cannot make the memo too long.
void PersonForm::limitMemo()
{
    QTextDocument *document = Memo1->document();
    connect(document, &QTextDocument::contentsChange, this, [this](int from, int, int added) {
        if (m_fittingMemo || added <= 0)
            return;
        // Widens the noted range when more than one change arrives before the cut: 4 characters at
        // 0 and then 2 at 10 give 0 to 12.
        m_memoChangeFrom = m_memoChangeFrom < 0 ? from : qMin(m_memoChangeFrom, from);
        m_memoChangeEnd = qMax(m_memoChangeEnd, from + added);
    });
    // The document may be changed again only after it has told everyone about the change.
    connect(document, &QTextDocument::contentsChanged, this, [this] { fitMemo(); });
}

void PersonForm::fitMemo()
{
    if (m_fittingMemo || m_memoChangeFrom < 0)
        return;
    const int from = m_memoChangeFrom;
    const int end = m_memoChangeEnd;
    // Cleared before the cut, so the next edit starts with an empty range on either way out.
    m_memoChangeFrom = m_memoChangeEnd = -1;
    const QString text = Memo1->toPlainText();
    // Held to the text's length, as the document's count includes a last paragraph mark that the
    // plain text lacks.
    const int stop = qMin(end, static_cast<int>(text.size()));
    // The result is the end of what may stay. When it reaches stop everything fitted; otherwise
    // the characters from kept to stop are selected and removed, and older text behind them
    // survives.
    const int kept = fitInsertion(text, from, stop, kMemoBytes, true);
    if (kept >= stop)
        return;
    // The removal raises the document's signals again; the flag makes both handlers ignore them.
    m_fittingMemo = true;
    QTextCursor cursor(Memo1->document());
    cursor.setPosition(kept);
    cursor.setPosition(stop, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    m_fittingMemo = false;
}

// Reads what the inputs hold at this moment, without checking it. The pairs of member and field
// must match those in putRecord(), or an edited record would come back with two texts exchanged;
// the compiler cannot notice, since all are strings.
store::PersonInput PersonForm::input() const
{
    auto chosen = [](const QComboBox *box) {
        // A box with nothing chosen has index -1 and gives an empty text, not its placeholder.
        return box->currentIndex() < 0 ? QString() : box->itemText(box->currentIndex());
    };
    store::PersonInput in;
    in.Name = Edit1->text();
    in.Age = Edit2->text();
    in.Phone = Edit12->text();
    in.HandPhone = Edit13->text();
    in.Email = Edit5->text();
    in.Sex = chosen(ComboBox1);
    in.San = Edit7->text();
    in.NickName = Edit3->text();
    in.Job = Edit4->text();
    in.Birth = MaskEdit3->text();
    in.Url = Edit8->text();
    in.Zumin = MaskEdit4->text();
    in.BloodType = Edit6->text();
    in.Hobby = Edit9->text();
    in.ZipCode = MaskEdit5->text();
    in.Address = Edit10->text();
    in.Cars = chosen(ComboBox2);
    in.ResPect = Edit11->text();
    in.Memo = Memo1->toPlainText();
    return in;
}

void PersonForm::putRecord(const store::PersonRecord &record)
{
    auto text = [&record](Field field) { return store::fieldText(record, field); };
    Edit1->setText(text(Field::Name));
    Edit2->setText(text(Field::Age));
    Edit12->setText(text(Field::Phone));
    Edit13->setText(text(Field::HandPhone));
    Edit5->setText(text(Field::Email));
    // The match is exact, so a stored text outside the two choices gives -1 and clears the
    // selection.
    ComboBox1->setCurrentIndex(ComboBox1->findText(text(Field::Sex), Qt::MatchExactly | Qt::MatchCaseSensitive));
    Edit7->setText(text(Field::San));
    Edit3->setText(text(Field::NickName));
    Edit4->setText(text(Field::Job));
    MaskEdit3->setText(text(Field::Birth));
    Edit8->setText(text(Field::Url));
    MaskEdit4->setText(text(Field::Zumin));
    Edit6->setText(text(Field::BloodType));
    Edit9->setText(text(Field::Hobby));
    MaskEdit5->setText(text(Field::ZipCode));
    Edit10->setText(text(Field::Address));
    ComboBox2->setCurrentIndex(ComboBox2->findText(text(Field::Cars), Qt::MatchExactly | Qt::MatchCaseSensitive));
    Edit11->setText(text(Field::ResPect));
    // The stored memo goes in as a line of its own: the box then holds it and a line break.
    QString memo = text(Field::Memo);
    // Pairs before single returns, or each "\r\n" would turn into two line breaks.
    memo.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    memo.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A stored "abc" is therefore read back by input() as "abc" and a line break. A memo that
    // already fills its 300 bytes has no room for the break, and fitMemo() cuts it off.
    Memo1->setPlainText(memo + QLatin1Char('\n'));
}

// Returns true when the outcome has been answered here, false when the caller must answer it.
// Needs a main window, since two of the outcomes refresh it through m_main without a test for
// null.
bool PersonForm::saveAndAnswer(const std::function<SaveResult()> &save, SaveOutcome *outcome)
{
    using ui::Buttons;
    using ui::Icon;
    using ui::MessageBox;

    SaveResult result;
    try {
        result = save();
    } catch (const std::exception &) {
        // A save that throws a standard exception is treated like one that reports failure, so it
        // ends in the false return below.
        result.outcome = SaveOutcome::Failed;
    }
    // Filled in before any box is shown, for the answered outcomes too.
    if (outcome)
        *outcome = result.outcome;
    switch (result.outcome) {
    case SaveOutcome::Saved:
        // The refresh runs while the dialog is still open, so the main window is up to date once
        // exec() returns.
        m_main->RefreshItemClick();
        accept();
        return true;
    // No room and an unencodable character only show a message: the dialog stays open and keeps
    // what was typed.
    case SaveOutcome::NoRoom:
        MessageBox::show(this, store::kNoRoomText, store::kNoRoomCaption, Icon::Error, Buttons::Ok);
        return true;
    case SaveOutcome::Unencodable:
        MessageBox::show(this, unencodableText(result.field, result.characters),
                         store::kErrorCaption, Icon::Warning, Buttons::Ok);
        return true;
    case SaveOutcome::ReplaceFailed:
        // Never silent: the user must not believe the change was stored. The DBZ file is the
        // old one, or (when only the last sync failed) already the new one: the refresh shows
        // whichever it is and keeps RecordCount true to it.
        MessageBox::plain(this, kInUseText);
        m_main->RefreshItemClick();
        reject();
        return true;
    case SaveOutcome::OpenFailed:
    case SaveOutcome::EmptyName:
    case SaveOutcome::KnownName:
    case SaveOutcome::Failed:
    // A changed book is among the outcomes left to the caller: no box, no refresh, and the dialog
    // stays open.
    case SaveOutcome::BookChanged:
        break;
    }
    return false;
}

// Copies the main window's two colours as they are now; after a change of theme it has to be
// called again. It needs m_main to be set.
void PersonForm::applyTheme()
{
    const quint32 border = m_main->ThemeBorderColor;
    const quint32 face = m_main->ThemeFlatColor;
    // The masked edits fit into this list because they derive from TFlatEdit. The memo and the
    // combo boxes do not go in and are coloured below, the boxes with a border colour only.
    const QList<ui::TFlatEdit *> edits = {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8,
                                         Edit9, Edit10, Edit11, Edit12, Edit13,
                                         MaskEdit3, MaskEdit4, MaskEdit5};
    for (ui::TFlatEdit *edit : edits) {
        edit->setColorBorderValue(border);
        edit->setColorFlatValue(face);
    }
    Memo1->setColorBorderValue(border);
    Memo1->setColorFlatValue(face);
    ComboBox1->setColorBorderValue(border);
    ComboBox2->setColorBorderValue(border);
    Shape18->setPenColorValue(border);
    Shape18->setBrushColorValue(border);
}

void PersonForm::setFullForm(bool full)
{
    // Has to precede the panel's move, which reads the new height.
    setFixedHeight(full ? kFullHeight : kCompactHeight);
    Panel1->move(0, height() - kPanelHeight);
    for (int i = 0; i < m_detailInputs.size(); ++i) {
        // Out of Tab navigation but still reachable by a click once shown again.
        m_detailInputs.at(i)->setFocusPolicy(full ? m_detailPolicies.at(i) : Qt::ClickFocus);
    }
}

// Centres the dialog at its present size, so choose the compact or full form before calling it.
void PersonForm::centreOnMainWindow()
{
    if (!m_main)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(m_main->frameGeometry().center());
    move(frame.topLeft());
}

void PersonForm::centreOnDesktop()
{
    // Takes the screen the main window is on, which with several screens need not be the primary
    // one.
    const QScreen *screen = m_main ? m_main->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = frameGeometry();
    // The available area leaves out space reserved by the system, such as a taskbar.
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void PersonForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs FormActivate() for the first showing asked for by the program, not for later ones or
    // for those that come from the window system. Setting the flag first keeps a nested show event
    // from calling it again.
    if (!m_activated && !event->spontaneous()) {
        m_activated = true;
        FormActivate();
    }
}

void PersonForm::keyPressEvent(QKeyEvent *event)
{
    // No close box: the dialog closes only by its buttons, not by Esc.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Accepting and returning keeps the key from QDialog, which would reject the dialog. Other
        // keys, Enter among them, still get QDialog's usual handling.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace vexal::editing
