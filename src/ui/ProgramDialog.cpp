#include "ui/ProgramDialog.h"

#include "ui/ColorStrip.h"
#include "ui/FlatColors.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHideEvent>
#include <QScreen>
#include <QShowEvent>

namespace vexal::ui {

ProgramDialog::ProgramDialog(const QString &objectName, const QString &title, Qt::WindowFlags flags,
                             QWidget *parent)
    : QDialog(parent, flags)
{
    setObjectName(objectName);
    setWindowTitle(title);
    setModal(true);
}

namespace {

// The free area of the screen the dialog goes on.
QRect freeArea(const QWidget *dialog)
{
    const QWidget *parent = dialog->parentWidget();
    const QScreen *screen = parent ? parent->screen() : dialog->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// The window manager's frame around the dialog: as it is once known, before that room for a
// title bar and borders.
QMargins frameMargins(const QWidget *dialog)
{
    const QRect frame = dialog->frameGeometry();
    const QRect inside = dialog->geometry();
    if (frame != inside || dialog->windowFlags().testFlag(Qt::FramelessWindowHint))
        return {inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
                frame.bottom() - inside.bottom()};
    return {4, 28, 4, 4};
}

} // namespace

void ProgramDialog::fitToScreen()
{
    const QRect area = freeArea(this);
    if (area.isEmpty())
        return;
    const QMargins frame = frameMargins(this);
    const QSize room(area.width() - frame.left() - frame.right(),
                     area.height() - frame.top() - frame.bottom());
    // A dialog of fixed size is laid out to fit the smallest screen the program supports; one
    // that can be resized is made smaller where it would not fit.
    if (minimumSize() != maximumSize() && (width() > room.width() || height() > room.height()))
        resize(qMin(width(), room.width()), qMin(height(), room.height()));
}

void ProgramDialog::place(Placement placement)
{
    QWidget *over = parentWidget();
    if (placement == Placement::OverOpener) {
        while (over && over->parentWidget())
            over = over->parentWidget();
        if (!over)
            placement = Placement::OnScreen;
    }
    const QRect area = freeArea(this);
    QRect frame =
        frameGeometry().marginsAdded(frameGeometry() == geometry() ? frameMargins(this) : QMargins());
    if (placement == Placement::OnScreen) {
        if (area.isEmpty())
            return;
        frame.moveCenter(area.center());
    } else if (over) {
        frame.moveCenter(over->frameGeometry().center());
    } else {
        return;
    }
    // Wholly on the free area of the screen, its title bar first where it cannot be whole.
    if (!area.isEmpty()) {
        frame.moveRight(qMin(frame.right(), area.right()));
        frame.moveBottom(qMin(frame.bottom(), area.bottom()));
        frame.moveLeft(qMax(frame.left(), area.left()));
        frame.moveTop(qMax(frame.top(), area.top()));
    }
    move(frame.topLeft());
}

void ProgramDialog::setThemedControls(const Theme &theme, const QList<QWidget *> &controls)
{
    m_theme = &theme;
    m_themed.clear();
    for (QWidget *control : controls)
        m_themed.append(control);
}

void ProgramDialog::applyTheme()
{
    if (!m_theme)
        return;
    for (QWidget *control : std::as_const(m_themed)) {
        if (auto *face = dynamic_cast<FlatFaceColors *>(control)) {
            face->setColorBorderValue(m_theme->border);
            face->setColorFlatValue(m_theme->flat);
        } else if (auto *flat = dynamic_cast<FlatColors *>(control)) {
            flat->setColorBorderValue(m_theme->border);
        } else if (auto *strip = qobject_cast<ColorStrip *>(control)) {
            strip->setPenColorValue(m_theme->border);
            strip->setBrushColorValue(m_theme->border);
        }
    }
}

void ProgramDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (!m_shown) {
        m_shown = true;
        firstShown();
        fitToScreen();
        place(m_placement);
    }
    applyTheme();
}

void ProgramDialog::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    returnKeyboard(this, event);
}

void returnKeyboard(QWidget *closing, const QHideEvent *event)
{
    if (event->spontaneous() || !closing->isActiveWindow())
        return;
    QWidget *next = QApplication::activeModalWidget();
    if (!next && closing->parentWidget())
        next = closing->parentWidget()->window();
    if (next && next != closing && next->isVisible())
        next->activateWindow();
}

bool ProgramDialog::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        applyTheme();
    return QDialog::event(event);
}

} // namespace vexal::ui
