#include "ui/Hints.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStringList>
#include <QToolTip>
#include <QWidget>

namespace vexal::ui {

namespace {

const char kHintProperty[] = "vexalHint";

// Room the tooltip window takes around its text (frame and margins).
constexpr int kTooltipChrome = 8;

// Greedy wrap of one paragraph.
QStringList wrapParagraph(const QString &paragraph, const QFontMetrics &metrics, int width)
{
    QStringList lines;
    QString line;
    const QStringList words = paragraph.split(QLatin1Char(' '));
    for (int w = 0; w < words.size(); ++w) {
        const QString &word = words.at(w);
        const QString candidate = w == 0 ? word : line + QLatin1Char(' ') + word;
        if (w == 0 || metrics.horizontalAdvance(candidate) <= width) {
            line = candidate;
        } else {
            lines << line;
            line = word;
        }
        // A word wider than the line on its own is broken between characters.
        while (metrics.horizontalAdvance(line) > width && line.size() > 1) {
            int fit = line.size() - 1;
            while (fit > 1 && metrics.horizontalAdvance(line.left(fit)) > width)
                --fit;
            lines << line.left(fit);
            line = line.mid(fit);
        }
    }
    lines << line;
    return lines;
}

} // namespace

QString shortHint(const QString &hint)
{
    const int bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.left(bar);
}

QString longHint(const QString &hint)
{
    const int bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.mid(bar + 1);
}

QString wrapForTooltip(const QString &text, int width)
{
    const QFontMetrics metrics(QToolTip::font());
    const int room = qMax(1, width - kTooltipChrome);
    QStringList lines;
    for (const QString &paragraph : text.split(QLatin1Char('\n')))
        lines << wrapParagraph(paragraph, metrics, room);
    return lines.join(QLatin1Char('\n'));
}

void setHint(QWidget *widget, const QString &hint)
{
    // The same hint again changes nothing, and tells a screen reader nothing (the clock sets the
    // status bar's ten times a second).
    if (!widget || (hintOf(widget) == hint && widget->property(kHintProperty).isValid() == !hint.isEmpty()))
        return;
    widget->setProperty(kHintProperty, hint.isEmpty() ? QVariant() : QVariant(hint));
    const QString shortPart = shortHint(hint);
    widget->setToolTip(shortPart.isEmpty() ? QString() : wrapForTooltip(shortPart));
    widget->setStatusTip(longHint(hint));
    widget->setAccessibleDescription(longHint(hint));
}

void markStartText(QLineEdit *box, const QString &startText)
{
    if (!box)
        return;
    const auto describe = [box, startText] {
        const QString hint = longHint(hintOf(box));
        QString description = hint;
        if (box->text() == startText) {
            const QString note = QStringLiteral("안내 문구입니다.");
            description = hint.isEmpty() ? note : note + QLatin1Char(' ') + hint;
        }
        if (box->accessibleDescription() != description)
            box->setAccessibleDescription(description);
    };
    QObject::connect(box, &QLineEdit::textChanged, box, describe);
    describe();
}

QString hintOf(const QWidget *widget)
{
    return widget ? widget->property(kHintProperty).toString() : QString();
}

QString longHintFor(const QWidget *widget)
{
    // As the program has always done it: the first control up the chain that has a hint
    // gives its long part.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QString hint = hintOf(w);
        if (!hint.isEmpty())
            return longHint(hint);
    }
    return QString();
}

HintRouter::HintRouter(QObject *parent) : QObject(parent)
{
    if (qApp) {
        qApp->installEventFilter(this);
        m_started = true;
    }
}

HintRouter::~HintRouter()
{
    if (m_started && qApp)
        qApp->removeEventFilter(this);
}

void HintRouter::refresh()
{
    pointAt(m_widget.data());
}

bool HintRouter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove:
        if (watched->isWidgetType())
            pointAt(static_cast<QWidget *>(watched));
        break;
    case QEvent::Leave:
        if (watched == m_widget.data()) {
            // Back onto whatever is under the pointer now: the parent, a sibling, or nothing.
            const QWidget *left = static_cast<QWidget *>(watched);
            const QWidget *under = QApplication::widgetAt(QCursor::pos());
            pointAt(under != left ? under : left->parentWidget());
        }
        break;
    default:
        break;
    }
    return false;
}

void HintRouter::pointAt(const QWidget *widget)
{
    m_widget = widget;
    const QString hint = longHintFor(widget);
    if (hint != m_current) {
        m_current = hint;
        emit longHintChanged(m_current);
    }
}

} // namespace vexal::ui
