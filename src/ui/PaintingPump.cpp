/*
 * Makes a pump whose withheld input stays queued until events are processed unrestricted.
 */
#include "ui/PaintingPump.h"

#include <QCoreApplication>

namespace vexal::ui {

io::Pump paintingPump()
{
    return io::Pump([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
}

} // namespace vexal::ui
