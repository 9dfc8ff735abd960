#pragma once

class QPrinter;
class QWidget;

namespace vexal::print {

// The dialogs of printing that wait for the user: whether a default printer is there, the
// print dialog and the page set-up dialog. The print window asks them through the one in
// place, so that tests can put their own in (PrintDialogs::install) and see what was asked.
class PrintDialogs {
public:
    virtual ~PrintDialogs() = default;

    // Sets `printer` up for the system's default printer; false (and `printer` as it may now
    // be) when the system has none that can be printed on.
    virtual bool useDefaultPrinter(QPrinter *printer);
    // The print dialog (it offers printing into a PDF file too); true when the user chose to
    // print. The choices are left in `printer`.
    virtual bool print(QPrinter *printer, QWidget *parent);
    // The page set-up dialog; true when the user accepted it. The page is left in `printer`.
    virtual bool pageSetup(QPrinter *printer, QWidget *parent);

    static PrintDialogs &current();
    // Puts `dialogs` in place (nullptr: the real dialogs again) and returns the one before.
    static PrintDialogs *install(PrintDialogs *dialogs);
};

} // namespace vexal::print
