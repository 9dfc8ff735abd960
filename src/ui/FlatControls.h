#pragma once

#include "ui/EditMask.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QWidget>

// The flat-look controls every window is built from: Qt's own controls with a one-pixel
// border in a border colour and, for the boxes one types into, a face colour behind the text.
// Colours are given either as QColor or as colour values in the Windows layout the settings
// file and the theme keep (0x00BBGGRR, 0x80000000 + system colour index, 0x1FFFFFFF for none).
// A control keeps the value it was given, so a system colour stays a system colour: it follows
// the application palette and reads back as the same value.
namespace vexal::ui {

// Colour values in the Windows layout.
constexpr quint32 kSystemColor = 0x80000000u;
constexpr quint32 kNoColor = 0x1FFFFFFFu; // clNone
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

class TFlatEdit : public QLineEdit, public FlatFaceColors {
    Q_OBJECT
public:
    explicit TFlatEdit(QWidget *parent = nullptr);

signals:
    // A click with the left button inside the box (read-only boxes too).
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void flatColorsChanged() override;
};

// A flat edit box with an edit mask (see EditMask). Without a mask it is a plain flat edit.
// text() reads the way the program expects from a masked box: a space for every position not
// typed, the literals kept (the untouched birthday box reads "    년  월  일").
class TFlatMaskEdit : public TFlatEdit {
    Q_OBJECT
public:
    explicit TFlatMaskEdit(QWidget *parent = nullptr);

    // Sets the mask ("999-999;1;_") and empties the box; an empty mask removes it.
    void setEditMask(const QString &mask);
    QString editMask() const { return m_mask.source(); }
    const EditMask &mask() const { return m_mask; }

    // These hide QLineEdit's text() and setText(), which know nothing of blank positions.
    QString text() const;
    void setText(const QString &text);

private:
    EditMask m_mask;
};

class TFlatMemo : public QPlainTextEdit, public FlatFaceColors {
    Q_OBJECT
public:
    explicit TFlatMemo(QWidget *parent = nullptr);

    // The most characters the user can type or paste in (a line break counts one); 0 for no
    // limit. Like a line edit's maximum length it does not cut text the program sets.
    void setMaxLength(int maxLength);
    int maxLength() const { return m_maxLength; }

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void flatColorsChanged() override;

private:
    // How many characters may still go in in place of the selection.
    int room() const;

    int m_maxLength = 0;
};

class TFlatComboBox : public QComboBox, public FlatColors {
    Q_OBJECT
public:
    explicit TFlatComboBox(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void flatColorsChanged() override;
};

class TFlatListBox : public QListWidget, public FlatColors {
    Q_OBJECT
public:
    explicit TFlatListBox(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
    void flatColorsChanged() override;
};

class TFlatCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TFlatCheckBox(QWidget *parent = nullptr);
    explicit TFlatCheckBox(const QString &caption, QWidget *parent = nullptr);
};

// A push button with a caption and, optionally, a picture beside it.
class TFlatButton : public QPushButton {
    Q_OBJECT
public:
    explicit TFlatButton(QWidget *parent = nullptr);
    explicit TFlatButton(const QString &caption, QWidget *parent = nullptr);
    TFlatButton(const QIcon &glyph, const QString &caption, QWidget *parent = nullptr);
};

// A flat tool button (raised under the mouse) with a picture, a caption or both. Use
// setGlyph() and setCaption(), which choose how the two are laid out.
class TFlatSpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit TFlatSpeedButton(QWidget *parent = nullptr);
    TFlatSpeedButton(const QIcon &glyph, const QString &caption, QWidget *parent = nullptr);

    void setGlyph(const QIcon &glyph);
    void setCaption(const QString &caption);
    // Picture above the caption instead of beside it.
    void setGlyphAbove(bool above);

private:
    void updateLayout();

    bool m_glyphAbove = false;
};

// A progress bar of range 0 to 100 that starts at 0 and moves by `step` (10) at each
// StepIt(). It stops at the maximum; starting over is the caller's business.
class TFlatProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit TFlatProgressBar(QWidget *parent = nullptr);

    int step() const { return m_step; }
    void setStep(int step) { m_step = step; }
    void StepIt();

private:
    int m_step = 10;
};

// A spin box for whole numbers without bounds, step 1. Typing takes digits, signs and the
// decimal separator; a text that is not a whole number counts as 0.
class TFlatSpinEditInteger : public QSpinBox, public FlatColors {
    Q_OBJECT
public:
    explicit TFlatSpinEditInteger(QWidget *parent = nullptr);

    QValidator::State validate(QString &input, int &pos) const override;
    int valueFromText(const QString &text) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void flatColorsChanged() override;
};

// A drop-down of colours, each with a swatch and its name: the 16 plain colours from clBlack,
// then the 25 system colours. The first entry is chosen at creation.
class TFlatColorComboBox : public QComboBox, public FlatColors {
    Q_OBJECT
public:
    explicit TFlatColorComboBox(QWidget *parent = nullptr);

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

// A plain filled rectangle with an outline, as behind the white captions of some windows.
class TShape : public QWidget {
    Q_OBJECT
public:
    explicit TShape(QWidget *parent = nullptr);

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
