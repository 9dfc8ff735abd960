#include "ui/FlatControls.h"

#include <QMouseEvent>

#include "settings/ColorText.h"

#include <QEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QTextCursor>
#include <QTextDocument>

#include <climits>

namespace vexal::ui {

namespace {

// The palette role (and colour group) that stands in for each of the desktop's 25 scheme
// colours, in the order of their indexes. The pairs follow how Qt itself builds its palette
// from the Windows scheme (button face = Button, button shadow = Dark, 3D light = Midlight,
// ...); the captions, which Qt has no role for, take the selection colours.
struct SystemRole {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

constexpr SystemRole kSystemRoles[25] = {
    {QPalette::Active, QPalette::Midlight},        // clScrollBar
    {QPalette::Active, QPalette::Dark},            // clBackground
    {QPalette::Active, QPalette::Highlight},       // clActiveCaption
    {QPalette::Active, QPalette::Mid},             // clInactiveCaption
    {QPalette::Active, QPalette::Window},          // clMenu
    {QPalette::Active, QPalette::Base},            // clWindow
    {QPalette::Active, QPalette::Shadow},          // clWindowFrame
    {QPalette::Active, QPalette::WindowText},      // clMenuText
    {QPalette::Active, QPalette::Text},            // clWindowText
    {QPalette::Active, QPalette::HighlightedText}, // clCaptionText
    {QPalette::Active, QPalette::Window},          // clActiveBorder
    {QPalette::Active, QPalette::Window},          // clInactiveBorder
    {QPalette::Active, QPalette::Mid},             // clAppWorkSpace
    {QPalette::Active, QPalette::Highlight},       // clHighlight
    {QPalette::Active, QPalette::HighlightedText}, // clHighlightText
    {QPalette::Active, QPalette::Button},          // clBtnFace
    {QPalette::Active, QPalette::Dark},            // clBtnShadow
    {QPalette::Disabled, QPalette::Text},          // clGrayText
    {QPalette::Active, QPalette::ButtonText},      // clBtnText
    {QPalette::Active, QPalette::Midlight},        // clInactiveCaptionText
    {QPalette::Active, QPalette::Light},           // clBtnHighlight
    {QPalette::Active, QPalette::Shadow},          // cl3DDkShadow
    {QPalette::Active, QPalette::Midlight},        // cl3DLight
    {QPalette::Active, QPalette::ToolTipText},     // clInfoText
    {QPalette::Active, QPalette::ToolTipBase},     // clInfoBk
};

// The one-pixel frame around the whole widget.
void paintBorder(QWidget *widget, const QColor &color)
{
    if (color.alpha() == 0)
        return;
    QPainter painter(widget);
    painter.setPen(QPen(color, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(widget->rect().adjusted(0, 0, -1, -1));
}

// Gives the widget's Base role the face colour (only when it differs, so that the palette
// change this causes does not come back here for ever).
void setBaseColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    if (palette.isBrushSet(QPalette::Active, QPalette::Base)
        && palette.color(QPalette::Active, QPalette::Base) == color
        && palette.color(QPalette::Inactive, QPalette::Base) == color
        && palette.color(QPalette::Disabled, QPalette::Base) == color)
        return;
    palette.setColor(QPalette::Base, color);
    widget->setPalette(palette);
}

} // namespace

QColor themeColor(quint32 value)
{
    if (value == kNoColor)
        return QColor(Qt::transparent);
    if (value & kSystemColor) {
        // As the platform does it: the low byte is the scheme index.
        const quint32 index = value & 0xFFu;
        if (index >= 25)
            return QColor(Qt::black);
        const SystemRole &r = kSystemRoles[index];
        return QGuiApplication::palette().color(r.group, r.role);
    }
    return QColor(int(value & 0xFFu), int((value >> 8) & 0xFFu), int((value >> 16) & 0xFFu));
}

quint32 colorValue(const QColor &color)
{
    if (!color.isValid() || color.alpha() == 0)
        return kNoColor;
    const QColor rgb = color.toRgb();
    return quint32(rgb.red()) | (quint32(rgb.green()) << 8) | (quint32(rgb.blue()) << 16);
}

void FlatColors::setColorBorderValue(quint32 value)
{
    m_border = value;
    flatColorsChanged();
}

void FlatColors::setFaceValue(quint32 value)
{
    m_face = value;
    flatColorsChanged();
}

// ---------------------------------------------------------------------------------------------

TFlatEdit::TFlatEdit(QWidget *parent) : QLineEdit(parent)
{
    // The border is ours; the text keeps a little room from it.
    setFrame(false);
    setTextMargins(2, 1, 2, 1);
    flatColorsChanged();
}

void TFlatEdit::paintEvent(QPaintEvent *event)
{
    // The face is the palette's Base, which the line edit fills itself.
    QLineEdit::paintEvent(event);
    paintBorder(this, colorBorder());
}

void TFlatEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void TFlatEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        setBaseColor(this, colorFlat());
}

void TFlatEdit::flatColorsChanged()
{
    setBaseColor(this, colorFlat());
    update();
}

// ---------------------------------------------------------------------------------------------

TFlatMaskEdit::TFlatMaskEdit(QWidget *parent) : TFlatEdit(parent) {}

void TFlatMaskEdit::setEditMask(const QString &mask)
{
    m_mask = EditMask::parse(mask);
    setInputMask(m_mask.inputMask());
    if (!m_mask.isEmpty())
        QLineEdit::setText(m_mask.displayFromText(QString()));
}

QString TFlatMaskEdit::text() const
{
    if (m_mask.isEmpty())
        return QLineEdit::text();
    return m_mask.textFromDisplay(displayText());
}

void TFlatMaskEdit::setText(const QString &text)
{
    if (m_mask.isEmpty())
        QLineEdit::setText(text);
    else
        QLineEdit::setText(m_mask.displayFromText(text));
}

// ---------------------------------------------------------------------------------------------

TFlatMemo::TFlatMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    flatColorsChanged();
}

void TFlatMemo::setMaxLength(int maxLength)
{
    m_maxLength = qMax(0, maxLength);
}

int TFlatMemo::room() const
{
    if (m_maxLength <= 0)
        return INT_MAX;
    const QTextCursor cursor = textCursor();
    const int selected = cursor.selectionEnd() - cursor.selectionStart();
    const int length = document()->characterCount() - 1; // without the closing separator
    return qMax(0, m_maxLength - (length - selected));
}

void TFlatMemo::keyPressEvent(QKeyEvent *event)
{
    if (m_maxLength > 0) {
        const QString text = event->text();
        const bool newLine = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        const bool typed = !text.isEmpty()
                           && (text.at(0).isPrint() || text.at(0) == QLatin1Char('\t'))
                           && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if ((newLine || typed) && room() < qMax(1, int(text.size()))) {
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TFlatMemo::inputMethodEvent(QInputMethodEvent *event)
{
    const int space = room();
    if (event->commitString().size() > space) {
        QInputMethodEvent cut(event->preeditString(), event->attributes());
        cut.setCommitString(event->commitString().left(space), event->replacementStart(),
                            event->replacementLength());
        QPlainTextEdit::inputMethodEvent(&cut);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void TFlatMemo::insertFromMimeData(const QMimeData *source)
{
    if (m_maxLength > 0 && source->hasText()) {
        const QString text = source->text().left(room());
        if (!text.isEmpty())
            textCursor().insertText(text);
        ensureCursorVisible();
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

bool TFlatMemo::event(QEvent *event)
{
    const bool result = QPlainTextEdit::event(event);
    switch (event->type()) {
    case QEvent::Paint:
        // The frame (this widget's own paint; the text is the viewport's).
        paintBorder(this, colorBorder());
        break;
    case QEvent::PaletteChange:
        setBaseColor(this, colorFlat());
        break;
    default:
        break;
    }
    return result;
}

void TFlatMemo::flatColorsChanged()
{
    setBaseColor(this, colorFlat());
    update();
}

// ---------------------------------------------------------------------------------------------

TFlatComboBox::TFlatComboBox(QWidget *parent) : QComboBox(parent) {}

void TFlatComboBox::paintEvent(QPaintEvent *event)
{
    QComboBox::paintEvent(event);
    paintBorder(this, colorBorder());
}

void TFlatComboBox::flatColorsChanged()
{
    update();
}

// ---------------------------------------------------------------------------------------------

TFlatListBox::TFlatListBox(QWidget *parent) : QListWidget(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
}

bool TFlatListBox::event(QEvent *event)
{
    const bool result = QListWidget::event(event);
    if (event->type() == QEvent::Paint)
        paintBorder(this, colorBorder());
    return result;
}

void TFlatListBox::flatColorsChanged()
{
    update();
}

// ---------------------------------------------------------------------------------------------

TFlatCheckBox::TFlatCheckBox(QWidget *parent) : QCheckBox(parent) {}

TFlatCheckBox::TFlatCheckBox(const QString &caption, QWidget *parent) : QCheckBox(caption, parent)
{
}

// ---------------------------------------------------------------------------------------------

TFlatButton::TFlatButton(QWidget *parent) : QPushButton(parent) {}

TFlatButton::TFlatButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
}

TFlatButton::TFlatButton(const QIcon &glyph, const QString &caption, QWidget *parent)
    : QPushButton(glyph, caption, parent)
{
}

// ---------------------------------------------------------------------------------------------

TFlatSpeedButton::TFlatSpeedButton(QWidget *parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    updateLayout();
}

TFlatSpeedButton::TFlatSpeedButton(const QIcon &glyph, const QString &caption, QWidget *parent)
    : TFlatSpeedButton(parent)
{
    setIcon(glyph);
    setText(caption);
    updateLayout();
}

void TFlatSpeedButton::setGlyph(const QIcon &glyph)
{
    setIcon(glyph);
    updateLayout();
}

void TFlatSpeedButton::setCaption(const QString &caption)
{
    setText(caption);
    updateLayout();
}

void TFlatSpeedButton::setGlyphAbove(bool above)
{
    m_glyphAbove = above;
    updateLayout();
}

void TFlatSpeedButton::updateLayout()
{
    if (icon().isNull())
        setToolButtonStyle(Qt::ToolButtonTextOnly);
    else if (text().isEmpty())
        setToolButtonStyle(Qt::ToolButtonIconOnly);
    else
        setToolButtonStyle(m_glyphAbove ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
}

// ---------------------------------------------------------------------------------------------

TFlatProgressBar::TFlatProgressBar(QWidget *parent) : QProgressBar(parent)
{
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
}

void TFlatProgressBar::StepIt()
{
    setValue(qBound(minimum(), value() + m_step, maximum()));
}

// ---------------------------------------------------------------------------------------------

TFlatSpinEditInteger::TFlatSpinEditInteger(QWidget *parent) : QSpinBox(parent)
{
    setRange(INT_MIN, INT_MAX);
    setSingleStep(1);
    setValue(0);
}

QValidator::State TFlatSpinEditInteger::validate(QString &input, int &) const
{
    const QString decimalPoint = locale().decimalPoint();
    for (const QChar c : input) {
        if (!(c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-')
              || decimalPoint.contains(c)))
            return QValidator::Invalid;
    }
    return QValidator::Acceptable;
}

int TFlatSpinEditInteger::valueFromText(const QString &text) const
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

void TFlatSpinEditInteger::paintEvent(QPaintEvent *event)
{
    QSpinBox::paintEvent(event);
    paintBorder(this, colorBorder());
}

void TFlatSpinEditInteger::flatColorsChanged()
{
    update();
}

// ---------------------------------------------------------------------------------------------

TFlatColorComboBox::TFlatColorComboBox(QWidget *parent) : QComboBox(parent)
{
    setIconSize(QSize(24, 12));
    for (const settings::ColorName &entry : settings::colorNames()) {
        if (entry.value == settings::kColorNone)
            continue;
        QString name = QString::fromLatin1(entry.name);
        if (name.startsWith(QLatin1String("cl")))
            name.remove(0, 2);
        addItem(name, QVariant::fromValue(entry.value));
    }
    fillSwatches();
    setCurrentIndex(0);
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int) { emit colorChanged(colorValue()); });
}

quint32 TFlatColorComboBox::colorValue() const
{
    const QVariant data = currentData();
    return data.isValid() ? data.value<quint32>() : 0u;
}

bool TFlatColorComboBox::setColorValue(quint32 value)
{
    const int index = findData(QVariant::fromValue(value));
    if (index < 0)
        return false;
    setCurrentIndex(index);
    return true;
}

void TFlatColorComboBox::fillSwatches()
{
    for (int i = 0; i < count(); ++i) {
        QPixmap swatch(iconSize());
        swatch.fill(themeColor(itemData(i).value<quint32>()));
        QPainter painter(&swatch);
        painter.setPen(Qt::black);
        painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
        painter.end();
        setItemIcon(i, QIcon(swatch));
    }
}

void TFlatColorComboBox::paintEvent(QPaintEvent *event)
{
    QComboBox::paintEvent(event);
    paintBorder(this, colorBorder());
}

void TFlatColorComboBox::changeEvent(QEvent *event)
{
    QComboBox::changeEvent(event);
    // The system colours follow the palette.
    if (event->type() == QEvent::PaletteChange)
        fillSwatches();
}

void TFlatColorComboBox::flatColorsChanged()
{
    update();
}

// ---------------------------------------------------------------------------------------------

TShape::TShape(QWidget *parent) : QWidget(parent) {}

void TShape::setBrushColorValue(quint32 value)
{
    m_brush = value;
    update();
}

void TShape::setPenColorValue(quint32 value)
{
    m_pen = value;
    update();
}

void TShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), themeColor(m_brush));
    const QColor pen = themeColor(m_pen);
    if (pen.alpha() != 0) {
        painter.setPen(QPen(pen, 1));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

} // namespace vexal::ui
