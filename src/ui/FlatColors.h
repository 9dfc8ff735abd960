#pragma once

#include <QColor>

class QWidget;

// The flat-look controls every window is built from: Qt's own controls with a one-pixel
// border in a border colour and, for the boxes one types into, a face colour behind the text.
// Colours are given either as QColor or as colour values in the Windows layout the settings
// file and the theme keep (0x00BBGGRR, 0x80000000 + system colour index, 0x1FFFFFFF for none).
// A control keeps the value it was given, so a system colour stays a system colour: it follows
// the application palette and reads back as the same value.
namespace vexal::ui {

// Colour values in the Windows layout.
constexpr quint32 kSystemColor = 0x80000000u;
constexpr quint32 kNoColor = 0x1FFFFFFFu;              // clNone
constexpr quint32 kColorWindow = kSystemColor + 5;     // clWindow
constexpr quint32 kColorBtnFace = kSystemColor + 15;   // clBtnFace
constexpr quint32 kColorBtnShadow = kSystemColor + 16; // clBtnShadow

// The colour a value stands for. A plain colour is 0x00BBGGRR (the top byte is ignored); a
// system colour takes the nearest role of the application palette (clBtnFace the Button
// colour, clWindow the Base colour, ...); clNone and unknown system indexes give a fully
// transparent colour and black respectively.
QColor themeColor(quint32 value);
// The plain colour value of a QColor (0x00BBGGRR); an invalid or fully transparent colour
// gives clNone.
quint32 colorValue(const QColor &color);

// The border and face colours a flat control keeps. Setting one repaints the control.
class FlatColors {
public:
    virtual ~FlatColors() = default;

    void setColorBorder(const QColor &color) { setColorBorderValue(colorValue(color)); }
    void setColorBorderValue(quint32 value);
    quint32 colorBorderValue() const { return m_border; }
    QColor colorBorder() const { return themeColor(m_border); }

protected:
    FlatColors() = default;
    void setFaceValue(quint32 value);
    quint32 faceValue() const { return m_face; }
    // Called after a colour changed; the control repaints itself.
    virtual void flatColorsChanged() = 0;

private:
    quint32 m_border = kColorBtnShadow;
    quint32 m_face = kColorWindow;
};

// For the controls that also have a face colour.
class FlatFaceColors : public FlatColors {
public:
    void setColorFlat(const QColor &color) { setFaceValue(colorValue(color)); }
    void setColorFlatValue(quint32 value) { setFaceValue(value); }
    quint32 colorFlatValue() const { return faceValue(); }
    QColor colorFlat() const { return themeColor(faceValue()); }
};

// What every flat control paints: the one-pixel frame around the whole widget (nothing for a
// fully transparent colour), and the face colour as the widget's Base role.
void paintFlatBorder(QWidget *widget, const QColor &color);
void setFlatBase(QWidget *widget, const QColor &color);

} // namespace vexal::ui
