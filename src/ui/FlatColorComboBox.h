#pragma once

#include "ui/FlatColors.h"

#include <QComboBox>
#include <QList>
#include <QString>

namespace vexal::ui {

// One entry of a colour drop-down: the name it shows and its colour value.
struct NamedColor {
    QString name;
    quint32 value;
};

// A drop-down of colours, each with a swatch and its name, as setColors() lists them.
class FlatColorComboBox : public QComboBox, public FlatColors {
    Q_OBJECT
public:
    explicit FlatColorComboBox(QWidget *parent = nullptr);

    // Lists these colours (in place of any before) and chooses the first.
    void setColors(const QList<NamedColor> &colors);

    // The chosen colour's value (clBlack when nothing is chosen).
    quint32 colorValue() const;
    QColor color() const { return themeColor(colorValue()); }
    // Chooses the entry of `value`; false (and no change) when the list has none.
    bool setColorValue(quint32 value);

signals:
    void colorChanged(quint32 value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void flatColorsChanged() override;

private:
    void fillSwatches();
};

} // namespace vexal::ui
