#include "ui/FlatColorComboBox.h"

#include "ui/Accessible.h"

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

FlatColorComboBox::FlatColorComboBox(QWidget *parent) : QComboBox(parent)
{
    useReadableControls();
    setIconSize(QSize(24, 12));
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int) { emit colorChanged(colorValue()); });
}

void FlatColorComboBox::setColors(const QList<NamedColor> &colors)
{
    clear();
    for (const NamedColor &entry : colors)
        addItem(entry.name, QVariant::fromValue(entry.value));
    fillSwatches();
    setCurrentIndex(0);
}

quint32 FlatColorComboBox::colorValue() const
{
    const QVariant data = currentData();
    return data.isValid() ? data.value<quint32>() : 0u;
}

bool FlatColorComboBox::setColorValue(quint32 value)
{
    const int index = findData(QVariant::fromValue(value));
    if (index < 0)
        return false;
    setCurrentIndex(index);
    return true;
}

void FlatColorComboBox::fillSwatches()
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

void FlatColorComboBox::paintEvent(QPaintEvent *event)
{
    QComboBox::paintEvent(event);
    paintFlatBorder(this, colorBorder());
}

void FlatColorComboBox::changeEvent(QEvent *event)
{
    QComboBox::changeEvent(event);
    // The system colours follow the palette.
    if (event->type() == QEvent::PaletteChange)
        fillSwatches();
}

void FlatColorComboBox::flatColorsChanged()
{
    update();
}

} // namespace vexal::ui
