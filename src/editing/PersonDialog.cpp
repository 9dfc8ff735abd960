#include "editing/PersonDialog.h"

#include "editing/UpdatePerson.h"
#include "search/PostalCodeDialog.h"
#include "store/BirthCalendar.h"
#include "store/Messages.h"
#include "ui/Accessible.h"
#include "ui/FlatCheckBox.h"
#include "ui/FlatControls.h"
#include "ui/Hints.h"
#include "ui/MessageBox.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextCursor>
#include <QTextDocument>
#include <QValidator>

#include <exception>

namespace vexal::editing {

using store::Field;

namespace {

// Where things go. Inputs stand in two columns of label and box; a wide box takes both.
constexpr int kBannerHeight = 44;
constexpr int kFirstRowY = 52;
constexpr int kFirstDetailRowY = 222;
constexpr int kRowPitch = 26;
constexpr int kRowHeight = 21;
constexpr int kLabelX[2] = {10, 264};
constexpr int kLabelWidth = 92;
constexpr int kInputX[2] = {104, 358};
constexpr int kInputWidth[2] = {148, 151};
constexpr int kWideWidth = 405;
constexpr int kStripY = 208;
constexpr int kMemoBannerY = 330;
constexpr int kMemoY = 352;
constexpr int kPanelHeight = 40;
constexpr int kMemoHeight = PersonDialog::kFullHeight - kPanelHeight - kMemoY - 6; // up to the buttons
// Used both by the memo's row in kInputs and by fitMemo(), so the two limits cannot drift apart.
constexpr int kMemoBytes = 300;

// Keeps a line edit within a number of CP949 bytes: what an edit puts in beyond them is cut
// off its end (the cursor stands at the end of the text just put in).
class ByteLimit : public QValidator {
public:
    ByteLimit(int maxBytes, QObject *parent) : QValidator(parent), m_maxBytes(maxBytes) { }

    // QLineEdit hands over the whole text after a change and takes back the edited text and
    // cursor. Where the new part began is not known here, so everything from 0 to the cursor
    // counts as new; text behind the cursor is left alone.
    State validate(QString &input, int &pos) const override
    {
        // With a limit of 10, six Hangul syllables put into an empty line need 12 bytes: pos is 6,
        // kept is 5, and the sixth syllable is removed.
        const int kept = fitInsertion(input, 0, pos, m_maxBytes);
        if (kept < pos) {
            input.remove(kept, pos - kept);
            pos = kept;
        }
        // Acceptable even after a cut: Invalid would make QLineEdit take back the whole edit
        // instead of keeping the part that fits.
        return Acceptable;
    }

private:
    int m_maxBytes;
};

// The postal code box: five digits or the former "999-999", typed or pasted.
class PostalCodeInput : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString &input, int &) const override
    {
        return store::isPostalCodeTyping(input) ? Acceptable : Invalid;
    }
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
    painter.drawText(QRect(46, 0, size.width() - 56, size.height()), Qt::AlignVCenter | Qt::AlignLeft, title);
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
    // A new QPixmap has undefined contents, so it must be cleared before the glass is drawn.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x1E, 0x4E, 0x8C), 2));
    painter.setBrush(QColor(0xD6, 0xE8, 0xFA));
    painter.drawEllipse(QRectF(2, 2, 8.5, 8.5));
    painter.setPen(QPen(QColor(0x1E, 0x4E, 0x8C), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(10, 10), QPointF(14, 14));
    // Ended by hand, because the icon takes the pixmap while the painter is still in scope.
    painter.end();
    return QIcon(picture);
}

// The y of a row inside the dialog. The jump between rows 5 and 6 makes room for the strip: row 5
// gives 182, row 6 gives 222, row 9 gives 300.
int rowY(int row)
{
    return row < 6 ? kFirstRowY + row * kRowPitch : kFirstDetailRowY + (row - 6) * kRowPitch;
}

// The kind fixes which widget class buildInputs() makes, and the unchecked casts in input() and
// putRecord() rely on it. A new kind needs a case in those three and in applyTheme().
enum class InputKind { Line, Masked, Choice, Memo };

// One input of the form: the field it holds, how it is made and where it stands. The table's
// order is the Tab order.
struct InputSpec {
    Field field;
    const char *name; // the input's object name; its label is named name + "Label"
    InputKind kind;
    int maxBytes;     // a line's limit in CP949 bytes
    const char *mask; // a masked input's edit mask
    int column;
    int row;   // rows from 6 on stand below the strip, among the detail inputs
    bool wide; // takes both columns
};

constexpr InputSpec kInputs[] = {
    {Field::Name, "nameEdit", InputKind::Line, 10, nullptr, 0, 0, false},
    {Field::Age, "ageEdit", InputKind::Line, 3, nullptr, 1, 0, false},
    {Field::Phone, "phoneEdit", InputKind::Line, 20, nullptr, 0, 1, false},
    {Field::HandPhone, "mobileEdit", InputKind::Line, 20, nullptr, 1, 1, false},
    {Field::Email, "emailEdit", InputKind::Line, 50, nullptr, 0, 2, false},
    {Field::Sex, "sexBox", InputKind::Choice, 0, nullptr, 1, 2, false},
    {Field::San, "livesInEdit", InputKind::Line, 20, nullptr, 0, 3, false},
    {Field::NickName, "nicknameEdit", InputKind::Line, 20, nullptr, 1, 3, false},
    {Field::Job, "jobEdit", InputKind::Line, 20, nullptr, 0, 4, false},
    {Field::Birth, "birthdayEdit", InputKind::Masked, 0, "9999년99월99일;1;_", 1, 4, false},
    {Field::Url, "homePageEdit", InputKind::Line, 60, nullptr, 0, 5, true},
    {Field::Zumin, "residentNumberEdit", InputKind::Masked, 0, "999999-9999999;1;_", 0, 6, false},
    {Field::BloodType, "bloodTypeEdit", InputKind::Line, 2, nullptr, 1, 6, false},
    {Field::Hobby, "hobbyEdit", InputKind::Line, 40, nullptr, 0, 7, false},
    {Field::ZipCode, "postalCodeEdit", InputKind::Masked, 7, nullptr, 1, 7, false},
    {Field::Address, "addressEdit", InputKind::Line, 100, nullptr, 0, 8, true},
    {Field::Cars, "carBox", InputKind::Choice, 0, nullptr, 0, 9, false},
    {Field::ResPect, "respectedPersonEdit", InputKind::Line, 10, nullptr, 1, 9, false},
    {Field::Memo, "memoEdit", InputKind::Memo, kMemoBytes, nullptr, 0, 10, true},
};

// The choices of the two drop-down lists, in their order.
QStringList choicesOf(Field field)
{
    // Any field but Sex gets the car list, so a third drop-down list needs a branch of its own
    // here.
    if (field == Field::Sex)
        return {QStringLiteral("남자"), QStringLiteral("여자")};
    return {QStringLiteral("있다"), QStringLiteral("없다")};
}

// Must agree with the split in rowY(): the inputs placed below the strip are the ones the compact
// form takes out of Tab navigation.
bool isDetailInput(const InputSpec &entry)
{
    return entry.row >= 6;
}

// Index -1 means nothing is chosen and reads as an empty text, so the placeholder is not taken for
// a value.
QString chosenText(const QComboBox *box)
{
    return box->currentIndex() < 0 ? QString() : box->itemText(box->currentIndex());
}

} // namespace

PersonDialog::PersonDialog(store::AddressBook &book, const ui::Theme &theme, const QString &objectName,
                           const QString &caption, bool detailsButton, QWidget *parent)
    : ProgramDialog(objectName, caption, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint, parent),
      m_book(book), m_theme(theme)
{
    setFixedSize(kWidth, kFullHeight);

    auto *banner = new QLabel(this);
    banner->setObjectName(QStringLiteral("banner"));
    banner->setGeometry(0, 0, kWidth, kBannerHeight);
    banner->setPixmap(bannerPicture(banner->size(), caption));

    buildInputs();

    auto *strip = new QLabel(this);
    strip->setObjectName(QStringLiteral("detailStrip"));
    strip->setGeometry(0, kStripY, kWidth, 4);
    strip->setPixmap(stripPicture(strip->size()));

    buildButtons(detailsButton);

    QList<QWidget *> themed{m_memoStrip};
    for (QWidget *input : m_inputs) {
        if (input)
            themed.append(input);
    }
    themed << m_lunarCheck << m_leapMonthCheck;
    setThemedControls(theme, themed);
}

void PersonDialog::buildInputs()
{
    QWidget *previous = nullptr;
    for (const InputSpec &entry : kInputs) {
        QWidget *input = nullptr;
        switch (entry.kind) {
        case InputKind::Line: {
            auto *edit = new ui::FlatEdit(this);
            // Tab coming round to the name keeps it whole: a key typed next does not replace it.
            edit->setSelectsAllOnTab(entry.field != Field::Name);
            edit->setMaxLength(entry.maxBytes);
            edit->setValidator(new ByteLimit(entry.maxBytes, edit));
            input = edit;
            break;
        }
        case InputKind::Masked: {
            auto *edit = new ui::FlatMaskEdit(this);
            if (entry.mask) {
                edit->setEditMask(QString::fromUtf8(entry.mask));
            } else { // the postal code: no mask, for it has two forms
                edit->setMaxLength(entry.maxBytes);
                edit->setValidator(new PostalCodeInput(edit));
            }
            input = edit;
            break;
        }
        case InputKind::Choice: {
            auto *box = new ui::FlatComboBox(this);
            box->addItems(choicesOf(entry.field));
            box->setPlaceholderText(QStringLiteral("선택하세요"));
            input = box;
            break;
        }
        case InputKind::Memo: {
            auto *memo = new ui::FlatMemo(this);
            memo->setMaxLength(entry.maxBytes);
            memo->setTabChangesFocus(true);
            memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            input = memo;
            break;
        }
        }
        input->setObjectName(QString::fromLatin1(entry.name));
        m_inputs[static_cast<size_t>(entry.field)] = input;
        if (previous)
            setTabOrder(previous, input);
        previous = input;
        if (isDetailInput(entry)) {
            m_detailInputs << input;
            m_detailPolicies << input->focusPolicy();
        }
        if (entry.kind == InputKind::Memo)
            continue; // the memo has a banner of its own, below
        auto *label = new QLabel(inputLabel(entry.field), this);
        label->setObjectName(QString::fromLatin1(entry.name) + QStringLiteral("Label"));
        ui::setBuddyLabel(label, input);
        const int y = rowY(entry.row);
        label->setGeometry(kLabelX[entry.column], y, kLabelWidth, kRowHeight);
        label->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
        input->setGeometry(kInputX[entry.column], y, entry.wide ? kWideWidth : kInputWidth[entry.column],
                           kRowHeight);
    }
    // The postal code leaves room for the lookup button beside it.
    postalCodeEdit()->setFixedWidth(kInputWidth[1] - 28);
    buildCalendarChoice();

    m_memoStrip = new ui::ColorStrip(this);
    m_memoStrip->setObjectName(QStringLiteral("memoStrip"));
    m_memoStrip->setGeometry(kLabelX[0], kMemoBannerY, kWidth - 2 * kLabelX[0], 20);
    auto *memoBanner = new QLabel(inputLabel(Field::Memo), m_memoStrip);
    memoBanner->setObjectName(QStringLiteral("memoEditLabel"));
    memoBanner->setGeometry(8, 0, m_memoStrip->width() - 16, m_memoStrip->height());
    memoBanner->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    QPalette white = memoBanner->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    memoBanner->setPalette(white);
    ui::setBuddyLabel(memoBanner, memo());
    memo()->setGeometry(kLabelX[0], kMemoY, kWidth - 2 * kLabelX[0], kMemoHeight);
    limitMemo();
}

void PersonDialog::buildCalendarChoice()
{
    // "음력" and "윤달" stand between the birthday's label and its box, which gives up room.
    QWidget *birthday = m_inputs[static_cast<size_t>(Field::Birth)];
    QWidget *label = findChild<QLabel *>(QStringLiteral("birthdayEditLabel"));
    const QRect box = birthday->geometry();
    constexpr int kLabelRoom = 32;
    constexpr int kChoiceWidth = 46;
    label->setFixedWidth(kLabelRoom);
    m_lunarCheck = new ui::FlatCheckBox(QStringLiteral("음력"), this);
    m_lunarCheck->setObjectName(QStringLiteral("lunarCheck"));
    m_leapMonthCheck = new ui::FlatCheckBox(QStringLiteral("윤달"), this);
    m_leapMonthCheck->setObjectName(QStringLiteral("leapMonthCheck"));
    const int x = kLabelX[1] + kLabelRoom;
    m_lunarCheck->setGeometry(x, box.y(), kChoiceWidth, box.height());
    m_leapMonthCheck->setGeometry(x + kChoiceWidth, box.y(), kChoiceWidth, box.height());
    const int boxX = x + 2 * kChoiceWidth;
    birthday->setGeometry(boxX, box.y(), box.right() + 1 - boxX, box.height());
    for (QWidget *check : {static_cast<QWidget *>(m_lunarCheck), static_cast<QWidget *>(m_leapMonthCheck)})
        ui::setAccessibleLabel(check, static_cast<QAbstractButton *>(check)->text());
    // A leap month only of the lunar calendar.
    m_leapMonthCheck->setEnabled(false);
    connect(m_lunarCheck, &QAbstractButton::toggled, this, [this](bool lunar) {
        m_leapMonthCheck->setEnabled(lunar);
        if (!lunar)
            m_leapMonthCheck->setChecked(false);
    });
    setTabOrder(birthday, m_lunarCheck);
    setTabOrder(m_lunarCheck, m_leapMonthCheck);
}

// Only for Field::Sex and Field::Cars: the cast is not checked, and another field's input is no
// combo box.
ui::FlatComboBox *PersonDialog::choiceBox(Field field) const
{
    return static_cast<ui::FlatComboBox *>(m_inputs[static_cast<size_t>(field)]);
}

// Valid once the loop in buildInputs() has run; before that the entry is null.
ui::FlatMemo *PersonDialog::memo() const
{
    return static_cast<ui::FlatMemo *>(m_inputs[static_cast<size_t>(Field::Memo)]);
}

ui::FlatMaskEdit *PersonDialog::postalCodeEdit() const
{
    return static_cast<ui::FlatMaskEdit *>(m_inputs[static_cast<size_t>(Field::ZipCode)]);
}

// Handed out as the plain QLineEdit that PostalCodeDialog is given to fill.
QLineEdit *PersonDialog::addressEdit() const
{
    return static_cast<QLineEdit *>(m_inputs[static_cast<size_t>(Field::Address)]);
}

void PersonDialog::buildButtons(bool detailsButton)
{
    m_postalCodeButton = new ui::FlatToolButton(this);
    m_postalCodeButton->setObjectName(QStringLiteral("postalCodeButton"));
    m_postalCodeButton->setGlyph(lookupGlyph());
    const QString lookupHint = QStringLiteral("우편번호/주소 검색 입력");
    ui::setHint(m_postalCodeButton, lookupHint);
    ui::setAccessibleLabel(m_postalCodeButton, lookupHint);
    const QWidget *zip = postalCodeEdit();
    m_postalCodeButton->setGeometry(zip->x() + zip->width() + 4, zip->y(), 24, kRowHeight);
    connect(m_postalCodeButton, &QToolButton::clicked, this, &PersonDialog::lookUpPostalCode);
    // Tab reaches it right after the postal code, and only where the postal code is reached.
    setTabOrder(postalCodeEdit(), m_postalCodeButton);
    m_detailInputs << m_postalCodeButton;
    m_detailPolicies << m_postalCodeButton->focusPolicy();

    m_buttonPanel = new QWidget(this);
    m_buttonPanel->setObjectName(QStringLiteral("buttonPanel"));
    m_buttonPanel->setAutoFillBackground(true);
    m_buttonPanel->setGeometry(0, height() - kPanelHeight, kWidth, kPanelHeight);

    auto makeButton = [this](const char *name, const QString &caption, int x) {
        auto *button = new ui::FlatToolButton(m_buttonPanel);
        button->setObjectName(QString::fromLatin1(name));
        button->setCaption(caption);
        ui::setAccessibleLabel(button, caption);
        button->setGeometry(x, 6, 100, kPanelHeight - 12);
        return button;
    };
    if (detailsButton)
        m_detailsButton = makeButton("detailsButton", QStringLiteral("자세한 사항"), 10);
    m_saveButton = makeButton("saveButton", QStringLiteral("저장"), kWidth - 220);
    m_cancelButton = makeButton("cancelButton", QStringLiteral("취소"), kWidth - 110);
    connect(m_cancelButton, &QToolButton::clicked, this, &QDialog::reject);
    m_buttonPanel->raise();
}

void PersonDialog::lookUpPostalCode()
{
    search::PostalCodeDialog lookup(m_theme, this, postalCodeEdit(), addressEdit());
    lookup.exec();
}

// Works in two steps: contentsChange notes where text went in, and contentsChanged then lets
// fitMemo() cut it. Removals are not noted, as they cannot push the memo over its limit.
void PersonDialog::limitMemo()
{
    QTextDocument *document = memo()->document();
    connect(document, &QTextDocument::contentsChange, this, [this](int from, int, int added) {
        if (m_fittingMemo || added <= 0)
            return;
        // Several changes before the cut are joined into one range: 3 characters at 5 and then 1
        // at 2 give 2 to 8.
        m_memoChangeFrom = m_memoChangeFrom < 0 ? from : qMin(m_memoChangeFrom, from);
        m_memoChangeEnd = qMax(m_memoChangeEnd, from + added);
    });
    // The document may be changed again only after it has told everyone about the change.
    connect(document, &QTextDocument::contentsChanged, this, [this] { fitMemo(); });
}

void PersonDialog::fitMemo()
{
    // The flag stops the cut below from starting another one; -1 means nothing was put in since
    // the last call.
    if (m_fittingMemo || m_memoChangeFrom < 0)
        return;
    const int from = m_memoChangeFrom;
    const int end = m_memoChangeEnd;
    m_memoChangeFrom = m_memoChangeEnd = -1;
    const QString text = memo()->toPlainText();
    // The reported end can lie one past the text, because the document counts a closing paragraph
    // mark that toPlainText() leaves out.
    const int stop = qMin(end, static_cast<int>(text.size()));
    // Only the new part is shortened, not the text behind it. If 4 bytes are free and three Hangul
    // syllables go in at 10, stop is 13, kept is 12 and the third one is removed.
    const int kept = fitInsertion(text, from, stop, kMemoBytes, true);
    if (kept >= stop)
        return;
    m_fittingMemo = true;
    QTextCursor cursor(memo()->document());
    // Text index and document position agree, since each paragraph break counts as one character
    // in both.
    cursor.setPosition(kept);
    cursor.setPosition(stop, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    m_fittingMemo = false;
}

store::PersonInput PersonDialog::input() const
{
    store::PersonInput in;
    for (const InputSpec &entry : kInputs) {
        const QWidget *input = m_inputs[static_cast<size_t>(entry.field)];
        QString &text = in[entry.field];
        switch (entry.kind) {
        case InputKind::Line:
            text = static_cast<const QLineEdit *>(input)->text();
            break;
        case InputKind::Masked:
            text = static_cast<const ui::FlatMaskEdit *>(input)->text();
            if (entry.field == Field::ZipCode)
                text = store::postalCodeFromBox(text);
            break;
        case InputKind::Choice:
            text = chosenText(static_cast<const QComboBox *>(input));
            break;
        case InputKind::Memo:
            text = static_cast<const QPlainTextEdit *>(input)->toPlainText();
            break;
        }
    }
    if (m_lunarCheck->isChecked())
        in.Calendar = m_leapMonthCheck->isChecked() ? store::BirthCalendar::LunarLeapMonth
                                                    : store::BirthCalendar::Lunar;
    return in;
}

void PersonDialog::putRecord(const store::PersonRecord &record)
{
    for (const InputSpec &entry : kInputs) {
        QWidget *input = m_inputs[static_cast<size_t>(entry.field)];
        QString text = store::fieldText(record, entry.field);
        switch (entry.kind) {
        case InputKind::Line:
            static_cast<QLineEdit *>(input)->setText(text);
            break;
        case InputKind::Masked:
            static_cast<ui::FlatMaskEdit *>(input)->setText(text);
            break;
        case InputKind::Choice: {
            auto *box = static_cast<QComboBox *>(input);
            // A stored value the list does not offer ("남", "유") stands as an extra item, so
            // that a save without a change keeps it.
            int found = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (found < 0 && !text.isEmpty()) {
                box->addItem(text);
                found = box->count() - 1;
            }
            box->setCurrentIndex(found);
            break;
        }
        case InputKind::Memo:
            // The memo's lines as they are: a save without a change stores it unchanged.
            text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            static_cast<QPlainTextEdit *>(input)->setPlainText(text);
            break;
        }
    }
    const store::BirthCalendar calendar = store::birthCalendar(record);
    m_lunarCheck->setChecked(calendar != store::BirthCalendar::Solar);
    m_leapMonthCheck->setChecked(calendar == store::BirthCalendar::LunarLeapMonth);
}

bool PersonDialog::saveAndAnswer(const std::function<SaveResult()> &save, SaveOutcome *outcome)
{
    using ui::Buttons;
    using ui::Icon;
    using ui::MessageBox;

    SaveResult result;
    try {
        result = save();
    } catch (const std::exception &) {
        result.outcome = SaveOutcome::Failed;
    }
    if (outcome)
        *outcome = result.outcome;
    switch (result.outcome) {
    case SaveOutcome::Saved:
        m_savedName = static_cast<QLineEdit *>(m_inputs[static_cast<size_t>(Field::Name)])->text().trimmed();
        emit bookChanged();
        accept();
        return true;
    case SaveOutcome::NoRoom:
        MessageBox::show(this, store::kNoRoomCaption, store::kNoRoomText, Icon::Error, Buttons::Ok);
        return true;
    case SaveOutcome::Unencodable:
        MessageBox::show(this, store::kErrorCaption, unencodableText(result.field, result.characters),
                         Icon::Warning, Buttons::Ok);
        return true;
    case SaveOutcome::TooLong:
        MessageBox::show(this, store::kErrorCaption, tooLongText(result.field, result.bytes, result.limit),
                         Icon::Warning, Buttons::Ok);
        return true;
    case SaveOutcome::ReplaceFailed:
        // Never silent: the user must not believe the change was stored. The DBZ file is the
        // old one, or (when only the last sync failed) already the new one: showing the book
        // again shows whichever it is and keeps the record count true to it.
        MessageBox::plain(this, kInUseText);
        emit bookChanged();
        reject();
        return true;
    case SaveOutcome::BookChanged:
        // Another program changed the book since it was read: nothing was written. The book is
        // counted and shown again, and the dialog closes.
        MessageBox::show(this, store::kBookChangedCaption, store::kBookChangedText, Icon::Warning,
                         Buttons::Ok);
        emit bookChanged();
        reject();
        return true;
    case SaveOutcome::OpenFailed:
    case SaveOutcome::EmptyName:
    case SaveOutcome::KnownName:
    case SaveOutcome::Failed:
        break;
    }
    return false;
}

void PersonDialog::setFullForm(bool full)
{
    // The height comes first because the panel's place is worked out from it: 615 - 40 = 575 in
    // the full form, 256 - 40 = 216 in the compact one. isFullForm() reads the same height.
    setFixedHeight(full ? kFullHeight : kCompactHeight);
    m_buttonPanel->move(0, height() - kPanelHeight);
    for (int i = 0; i < m_detailInputs.size(); ++i) {
        // Out of Tab navigation but still reachable by a click once shown again.
        m_detailInputs.at(i)->setFocusPolicy(full ? m_detailPolicies.at(i) : Qt::ClickFocus);
    }
}

} // namespace vexal::editing
