#include "settings/TSetupColorPicker.h"

#include "settings/ColorText.h"

#include <QColorDialog>
#include <QEvent>
#include <QPixmap>
#include <QSignalBlocker>

namespace vexal::settings {

namespace {

constexpr int kPlainColorCount = 16;

TSetupColorPicker::ColorAsker &colorAsker()
{
    static TSetupColorPicker::ColorAsker asker;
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

TSetupColorPicker::TSetupColorPicker(QWidget *parent) : ui::TFlatColorComboBox(parent)
{
    // The base lists the plain colours first, then the desktop's scheme colours: keep the
    // plain ones only.
    while (count() > kPlainColorCount)
        removeItem(count() - 1);
    addItem(customEntryText());
    clearCustomSwatch();
    setCurrentIndex(0);
    m_lastColorIndex = 0;
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TSetupColorPicker::entryChosen);
}

QString TSetupColorPicker::customEntryText()
{
    return QStringLiteral("사용자 정의 색상...");
}

TSetupColorPicker::ColorAsker TSetupColorPicker::setColorAsker(ColorAsker asker)
{
    ColorAsker previous = std::move(colorAsker());
    colorAsker() = std::move(asker);
    return previous;
}

void TSetupColorPicker::entryChosen(int index)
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

void TSetupColorPicker::askForColor()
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
        insertItem(customIndex, ColorToText(value), QVariant::fromValue(value));
        QPixmap swatch(iconSize());
        swatch.fill(ui::themeColor(value));
        setItemIcon(customIndex, QIcon(swatch));
    }
    setCurrentIndex(customIndex);
}

void TSetupColorPicker::changeEvent(QEvent *event)
{
    ui::TFlatColorComboBox::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        clearCustomSwatch();
}

void TSetupColorPicker::clearCustomSwatch()
{
    // The base paints a swatch for every entry; the "custom" entry has no colour of its own.
    setItemIcon(customEntryIndex(), QIcon());
}

} // namespace vexal::settings
