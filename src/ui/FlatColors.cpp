#include "ui/FlatColors.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QWidget>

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

void paintFlatBorder(QWidget *widget, const QColor &color)
{
    if (color.alpha() == 0)
        return;
    QPainter painter(widget);
    painter.setPen(QPen(color, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(widget->rect().adjusted(0, 0, -1, -1));
}

// Only when the colour differs, so that the palette change this causes does not come back here
// for ever.
void setFlatBase(QWidget *widget, const QColor &color)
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

} // namespace vexal::ui
