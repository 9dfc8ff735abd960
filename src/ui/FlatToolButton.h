#pragma once

#include "ui/FlatColors.h"

#include <QIcon>
#include <QToolButton>

namespace vexal::ui {

// A flat tool button (raised under the mouse) with a picture, a caption or both. Use
// setGlyph() and setCaption(), which choose how the two are laid out. It takes the focus by Tab
// (a click leaves the focus where it was) and is pressed with Space or Return.
class FlatToolButton : public QToolButton {
    Q_OBJECT
public:
    explicit FlatToolButton(QWidget *parent = nullptr);
    FlatToolButton(const QIcon &glyph, const QString &caption, QWidget *parent = nullptr);

    void setGlyph(const QIcon &glyph);
    void setCaption(const QString &caption);
    // Picture above the caption instead of beside it.
    void setGlyphAbove(bool above);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateLayout();

    bool m_glyphAbove = false;
};

} // namespace vexal::ui
