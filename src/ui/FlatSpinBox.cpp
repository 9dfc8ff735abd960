#include "ui/FlatSpinBox.h"

#include <QEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QTextCursor>
#include <QTextDocument>

#include <climits>

namespace vexal::ui {

FlatSpinBox::FlatSpinBox(QWidget *parent) : QSpinBox(parent)
{
    setRange(INT_MIN, INT_MAX);
    setSingleStep(1);
    setValue(0);
}

QValidator::State FlatSpinBox::validate(QString &input, int &) const
{
    const QString decimalPoint = locale().decimalPoint();
    for (const QChar c : input) {
        if (!(c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-') || decimalPoint.contains(c)))
            return QValidator::Invalid;
    }
    return QValidator::Acceptable;
}

int FlatSpinBox::valueFromText(const QString &text) const
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

void FlatSpinBox::paintEvent(QPaintEvent *event)
{
    QSpinBox::paintEvent(event);
    paintFlatBorder(this, colorBorder());
}

void FlatSpinBox::flatColorsChanged()
{
    update();
}

} // namespace vexal::ui
