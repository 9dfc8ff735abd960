#include "print/PrintDialogs.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace vexal::print {

namespace {
PrintDialogs g_realDialogs;
PrintDialogs *g_dialogs = &g_realDialogs;
} // namespace

bool PrintDialogs::useDefaultPrinter(QPrinter *printer)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return false;
    printer->setOutputFormat(QPrinter::NativeFormat);
    printer->setPrinterName(info.printerName());
    // Without the system's print service a printer stays a PDF writer.
    return printer->outputFormat() == QPrinter::NativeFormat && printer->printerName() == info.printerName()
        && printer->isValid();
}

bool PrintDialogs::print(QPrinter *printer, QWidget *parent)
{
    QPrintDialog dialog(printer, parent);
    dialog.setWindowTitle(QStringLiteral("프린트"));
    return dialog.exec() == QDialog::Accepted;
}

bool PrintDialogs::pageSetup(QPrinter *printer, QWidget *parent)
{
    QPageSetupDialog dialog(printer, parent);
    dialog.setWindowTitle(QStringLiteral("페이지 설정"));
    return dialog.exec() == QDialog::Accepted;
}

PrintDialogs &PrintDialogs::current()
{
    return *g_dialogs;
}

PrintDialogs *PrintDialogs::install(PrintDialogs *dialogs)
{
    PrintDialogs *previous = g_dialogs == &g_realDialogs ? nullptr : g_dialogs;
    g_dialogs = dialogs ? dialogs : &g_realDialogs;
    return previous;
}

} // namespace vexal::print
