#include "ui/ProgramDialog.h"

#include "ui/ColorStrip.h"
#include "ui/FlatColors.h"

#include <QEvent>
#include <QGuiApplication>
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

void ProgramDialog::place(Placement placement)
{
    QWidget *over = parentWidget();
    if (placement == Placement::OverOpener) {
        while (over && over->parentWidget())
            over = over->parentWidget();
        if (!over)
            placement = Placement::OnScreen;
    }
    QRect frame = frameGeometry();
    if (placement == Placement::OnScreen) {
        const QScreen *screen = parentWidget() ? parentWidget()->screen() : this->screen();
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        frame.moveCenter(screen->availableGeometry().center());
    } else if (over) {
        frame.moveCenter(over->frameGeometry().center());
    } else {
        return;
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
        place(m_placement);
    }
    applyTheme();
}

bool ProgramDialog::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        applyTheme();
    return QDialog::event(event);
}

} // namespace vexal::ui
