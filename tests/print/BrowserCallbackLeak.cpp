// A deliberate leak in code the browser engine calls back (a page's loadFinished), the way the
// print window's handlers are called. Run under LeakSanitizer with the print window's
// suppressions, the leak must still be reported: the suppressions may hide the browser's own
// objects, never ours.

#include <QApplication>
#include <QTimer>
#include <QWebEngineView>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Written through a volatile pointer and then forgotten, so the compiler keeps the allocation.
void *volatile g_lost = nullptr;

void leakBlock()
{
    char *block = static_cast<char *>(std::malloc(4096));
    std::memset(block, 'x', 4096);
    g_lost = block;
    g_lost = nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWebEngineView view;
    bool loaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, &app, [&](bool) {
        if (!loaded) {
            loaded = true;
            leakBlock();
        }
        QTimer::singleShot(0, &app, &QApplication::quit);
    });
    QTimer::singleShot(60000, &app, [&] {
        std::fprintf(stderr, "the page did not load\n");
        app.exit(2);
    });
    view.setHtml(QStringLiteral("<html><body><p>leak</p></body></html>"));
    view.show();
    const int result = app.exec();
    std::fprintf(stderr, "%s\n", loaded ? "leaked in loadFinished" : "loadFinished never came");
    return result;
}
