#include "settings/ColorPicker.h"

#include "settings/ColorText.h"

#include <QColorDialog>
#include <QEvent>
#include <QPixmap>
#include <QSignalBlocker>

namespace vexal::settings {

namespace {

constexpr int kPlainColorCount = 16;

ColorPicker::ColorAsker &colorAsker()
{
    static ColorPicker::ColorAsker asker;
    return asker;
}

std::optional<QColor> askWithDialog(QWidget *parent, const QColor &initial)
{
    const QColor chosen = QColorDialog::getColor(initial, parent, QStringLiteral("색상 선택"));
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

} // namespace

ColorPicker::ColorPicker(QWidget *parent) : ui::FlatColorComboBox(parent)
{
    // The plain colours, named without their "cl": the first entries of the colour table.
    QList<ui::NamedColor> plain;
    for (int i = 0; i < kPlainColorCount; ++i) {
        const ColorName &entry = colorNames()[static_cast<size_t>(i)];
        plain.append({QString::fromLatin1(entry.name).mid(2), entry.value});
    }
    setColors(plain);
    addItem(customEntryText());
    clearCustomSwatch();
    setCurrentIndex(0);
    m_lastColorIndex = 0;
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this, &ColorPicker::entryChosen);
}

QString ColorPicker::customEntryText()
{
    return QStringLiteral("사용자 정의 색상...");
}

ColorPicker::ColorAsker ColorPicker::setColorAsker(ColorAsker asker)
{
    ColorAsker previous = std::move(colorAsker());
    colorAsker() = std::move(asker);
    return previous;
}

void ColorPicker::entryChosen(int index)
{
    if (index < 0)
        return;
    if (index == customEntryIndex()) {
        askForColor();
        return;
    }
    m_lastColorIndex = index;
    emit picked(colorValue());
}

void ColorPicker::askForColor()
{
    const QColor initial = ui::themeColor(itemData(m_lastColorIndex).value<quint32>());
    const ColorAsker &asker = colorAsker();
    const std::optional<QColor> chosen = asker ? asker(this, initial) : askWithDialog(this, initial);
    if (!chosen || !chosen->isValid() || chosen->alpha() == 0) {
        // Cancelled: the colour chosen before is chosen again (no new colour to tell).
        const QSignalBlocker quiet(this);
        setCurrentIndex(m_lastColorIndex);
        return;
    }
    const quint32 value = ui::colorValue(*chosen);
    if (setColorValue(value))
        return; // one of the listed colours: chosen through entryChosen
    // One custom colour at a time, just in front of the "custom" entry.
    // Moving the entries moves the current one too: that is no choice of the user's.
    const int customIndex = kPlainColorCount;
    {
        const QSignalBlocker quiet(this);
        if (customEntryIndex() > customIndex)
            removeItem(customIndex);
        insertItem(customIndex, colorToText(value), QVariant::fromValue(value));
        QPixmap swatch(iconSize());
        swatch.fill(ui::themeColor(value));
        setItemIcon(customIndex, QIcon(swatch));
    }
    setCurrentIndex(customIndex);
}

void ColorPicker::changeEvent(QEvent *event)
{
    ui::FlatColorComboBox::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        clearCustomSwatch();
}

void ColorPicker::clearCustomSwatch()
{
    // The base paints a swatch for every entry; the "custom" entry has no colour of its own.
    setItemIcon(customEntryIndex(), QIcon());
}

} // namespace vexal::settings
