#pragma once

#include "ui/FlatColors.h"

#include <QWidget>

namespace vexal::ui {

// A plain filled rectangle with an outline, as behind the white captions of some windows.
class ColorStrip : public QWidget {
    Q_OBJECT
public:
    explicit ColorStrip(QWidget *parent = nullptr);

    void setBrushColorValue(quint32 value);
    void setPenColorValue(quint32 value);
    void setBrushColor(const QColor &color) { setBrushColorValue(colorValue(color)); }
    void setPenColor(const QColor &color) { setPenColorValue(colorValue(color)); }
    quint32 brushColorValue() const { return m_brush; }
    quint32 penColorValue() const { return m_pen; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    quint32 m_brush = 0x00FFFFFFu;
    quint32 m_pen = 0x00000000u;
};

} // namespace vexal::ui
