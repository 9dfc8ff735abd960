#pragma once

// What the Qt Test programs that drive real windows share: the set-up run once, and an empty
// working folder of its own for every test function and data row.

#include "main/MainWindow.h"
#include "main/StartUp.h"
#include "ui/FlatSound.h"
#include "ui/PendingInput.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

namespace vexal::testing {

// The address book a test's main window works on, made before the window on the file the
// settings name, as the program makes it.
class OwnBook {
protected:
    store::AddressBook m_ownBook{main::bookFileFromSettings()};
};

// The main window on an address book of its own, as the program makes the two.
class TestMainWindow : private OwnBook, public main::MainWindow {
public:
    TestMainWindow() : main::MainWindow(m_ownBook) { }

    // The theme in force, which a test may set directly.
    ui::Theme &theme() { return mutableTheme(); }
    const ui::Theme &theme() const { return main::MainWindow::theme(); }
};

// Once per program: as the program runs, pending input committed before commands; no sound
// output, and a screen wide enough for the main window. No display name is set, as the program
// sets none: the platform would append it to every caption.
inline void prepareWindowTests()
{
    ui::PendingInputCommitter::install(*QCoreApplication::instance());
    ui::FlatSound::setOutputEnabled(false);
    main::MainWindow::setScreenWidthOverride(1024);
}

// The control named `name` among the children of `window`; a warning names it when there is
// none, so that a failing test says which control it missed.
template <typename T> T *control(QWidget *window, const char *name)
{
    T *widget = window->findChild<T *>(QString::fromLatin1(name));
    if (!widget)
        qWarning("no control %s", name);
    return widget;
}

// Makes the running test's own folder below `root` (named after the test function and data
// row) and makes it the working folder, where the program looks for its files.
// Use: QVERIFY(testing::enterTestFolder(m_dir));
inline bool enterTestFolder(const QTemporaryDir &root)
{
    if (!root.isValid())
        return false;
    const QString folder = root.path() + QLatin1Char('/') + QString::fromLatin1(QTest::currentTestFunction())
        + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    return QDir().mkpath(folder) && QDir::setCurrent(folder);
}

} // namespace vexal::testing
