#include "access/PasswordDialog.h"
#include "main/MainWindow.h"
#include "main/RunningCopy.h"
#include "main/SplashWindow.h"
#include "main/StartUp.h"
#include "store/BookLock.h"
#include "ui/AppSetup.h"
#include "ui/MessageBox.h"

#include <QApplication>

#include <exception>
#include <unistd.h>

namespace {

// An error that escapes a command is shown in the standard error box and the program goes on.
class VexalApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &e) {
            vexal::ui::MessageBox::standardError(nullptr, QString::fromLocal8Bit(e.what()));
        }
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    // The print window embeds a web view, which shares its drawing context with the windows.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The web view's sandbox refuses to start for the superuser; only then it runs without.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    VexalApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vexal2000"));
    // No display name: the platform would append it to every window's and box's caption.
    // The title "뮤렌 2000" is the main window's caption and MessageBox::applicationTitle().
    QApplication::setApplicationVersion(QStringLiteral("1.3.0.0"));
    QGuiApplication::setDesktopFileName(QStringLiteral(VEXAL_APP_ID));
    vexal::ui::setUpApplication(app);

    try {
        // The splash is painted before anything else and stays until the address book has
        // been counted; while the main window is being created its flag counts as clear.
        // One copy of the program on a book: the lock is held until the program ends.
        vexal::store::AddressBook book(vexal::main::bookFileFromSettings());
        // A copy already running on the book is brought to the front instead; where it does not
        // answer (another user or machine holds the book), the lock says why this one ends.
        vexal::main::RunningCopy runningCopy(book.store().fileName());
        if (runningCopy.callToFront())
            return 0;
        vexal::store::BookLock lock(book.store().fileName());
        if (!vexal::main::lockBook(lock))
            return 0;

        bool windowMade = false;
        auto *splash =
            new vexal::main::SplashWindow([&] { return windowMade && book.store().hasBeenCounted(); });
        splash->show();
        splash->repaint();
        QCoreApplication::processEvents();

        vexal::main::MainWindow window(book);
        windowMade = true;
        if (window.terminateRequested())
            return 0;
        // With the password switched on, nobody sees the address book before the gate has
        // accepted; three wrong passwords end the program here, saving nothing.
        if (!vexal::access::runPasswordGate(book.store().fileName(), window.theme(),
                                            [&window] { window.applyColorTheme(); }))
            return 0;
        window.show();
        runningCopy.listen([&window] { window.bringToFront(); });
        return QApplication::exec();
    } catch (const std::exception &e) {
        // A failure while starting ends the program after it has been shown.
        vexal::ui::MessageBox::standardError(nullptr, QString::fromLocal8Bit(e.what()));
        return 1;
    }
}
