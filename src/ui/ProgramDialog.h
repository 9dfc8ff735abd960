#pragma once

#include "ui/Theme.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class QEvent;
class QHideEvent;
class QShowEvent;

namespace vexal::ui {

// What every dialog of the program has in common: it is modal and made with its object name
// and title; it finds its place once, when it is first shown, wholly on the screen; and the flat controls it
// names take the theme's colours each time it is shown and each time it becomes the active window.
class ProgramDialog : public QDialog {
    Q_OBJECT

public:
    // Where the dialog goes when it is first shown.
    enum class Placement {
        OverParent, // centred over its parent; without one it stays where the system puts it
        OverOpener, // centred over the outermost window above it (the main window), or on the
                    // screen when there is none
        OnScreen,   // centred on the free area of the screen its parent (or itself) is on
    };

protected:
    ProgramDialog(const QString &objectName, const QString &title, Qt::WindowFlags flags, QWidget *parent);

    // Where the first showing puts the dialog (OverParent unless set).
    void setPlacement(Placement placement) { m_placement = placement; }
    // Centres the dialog now, as `placement` says, and keeps it on the free area of the screen
    // (the screen less its panels).
    void place(Placement placement);
    // Makes a dialog that can be resized small enough for the free area of its screen, frame
    // included (the first showing does so before it places the dialog).
    void fitToScreen();

    // The controls that take the theme's colours: an edit or a memo its border and face
    // colours, the other flat controls the border colour, a colour strip the border colour for
    // both pen and brush. `theme` is read each time they are painted.
    void setThemedControls(const Theme &theme, const QList<QWidget *> &controls);
    // Paints the themed controls now.
    void applyTheme();

    // Runs once, on the first showing, before the dialog is placed.
    virtual void firstShown() { }

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;

private:
    Placement m_placement = Placement::OverParent;
    const Theme *m_theme = nullptr;
    QList<QPointer<QWidget>> m_themed;
    bool m_shown = false;
};

// When a dialog that had the keyboard is hidden by the program (not by the system), the
// keyboard goes back to the dialog still open below it, or else to the window it was opened
// over, as a keyboard user expects: not every window manager gives it back when a dialog closes
// over another one. Called from the hide events of the program's dialogs and progress windows.
void returnKeyboard(QWidget *closing, const QHideEvent *event);

} // namespace vexal::ui
