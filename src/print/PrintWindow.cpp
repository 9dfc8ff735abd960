#include "print/PrintWindow.h"

#include "io/AtomicFile.h"
#include "print/PrintDialogs.h"
#include "print/PrintPreview.h"
#include "settings/Settings.h"
#include "ui/Accessible.h"
#include "ui/FlatControls.h"
#include "ui/Hints.h"
#include "ui/MessageBox.h"
#include "ui/Shell.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace vexal::print {

using ui::Buttons;
using ui::Icon;
using ui::MessageBox;

// ---------------------------------------------------------------------------------------------
// The tool bar's pictures, drawn in white for the dark bar.

namespace {

enum class Glyph { Print, PageSetup, Refresh, Save, Home, Search, Help, Exit };

QIcon glyphIcon(Glyph glyph)
{
    const int size = 24;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    p.setPen(QPen(Qt::white, s / 12.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case Glyph::Print:
        p.drawRect(QRectF(s * 0.3, s * 0.12, s * 0.4, s * 0.22));
        p.drawRoundedRect(QRectF(s * 0.12, s * 0.34, s * 0.76, s * 0.34), s * 0.06, s * 0.06);
        p.drawRect(QRectF(s * 0.3, s * 0.58, s * 0.4, s * 0.3));
        break;
    case Glyph::PageSetup:
        p.drawRect(QRectF(s * 0.22, s * 0.1, s * 0.56, s * 0.8));
        p.drawLine(QPointF(s * 0.32, s * 0.3), QPointF(s * 0.68, s * 0.3));
        p.drawLine(QPointF(s * 0.32, s * 0.45), QPointF(s * 0.68, s * 0.45));
        p.drawLine(QPointF(s * 0.32, s * 0.6), QPointF(s * 0.56, s * 0.6));
        break;
    case Glyph::Refresh: {
        p.drawArc(QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6), 60 * 16, 290 * 16);
        QPainterPath head;
        head.moveTo(s * 0.62, s * 0.1);
        head.lineTo(s * 0.78, s * 0.26);
        head.lineTo(s * 0.56, s * 0.32);
        p.drawPath(head);
        break;
    }
    case Glyph::Save:
        p.drawRoundedRect(QRectF(s * 0.14, s * 0.14, s * 0.72, s * 0.72), s * 0.05, s * 0.05);
        p.drawRect(QRectF(s * 0.3, s * 0.14, s * 0.4, s * 0.24));
        p.drawRect(QRectF(s * 0.26, s * 0.54, s * 0.48, s * 0.32));
        break;
    case Glyph::Home:
        p.drawPolyline(
            QPolygonF({QPointF(s * 0.12, s * 0.5), QPointF(s * 0.5, s * 0.14), QPointF(s * 0.88, s * 0.5)}));
        p.drawPolyline(QPolygonF({QPointF(s * 0.24, s * 0.42), QPointF(s * 0.24, s * 0.86),
                                  QPointF(s * 0.76, s * 0.86), QPointF(s * 0.76, s * 0.42)}));
        p.drawRect(QRectF(s * 0.43, s * 0.62, s * 0.14, s * 0.24));
        break;
    case Glyph::Search:
        p.drawEllipse(QRectF(s * 0.14, s * 0.14, s * 0.48, s * 0.48));
        p.drawLine(QPointF(s * 0.56, s * 0.56), QPointF(s * 0.86, s * 0.86));
        break;
    case Glyph::Help: {
        p.drawEllipse(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8));
        QFont font = p.font();
        font.setPixelSize(size / 2);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case Glyph::Exit:
        p.drawRect(QRectF(s * 0.14, s * 0.14, s * 0.44, s * 0.72));
        p.drawLine(QPointF(s * 0.42, s * 0.5), QPointF(s * 0.88, s * 0.5));
        p.drawPolyline(QPolygonF(
            {QPointF(s * 0.74, s * 0.36), QPointF(s * 0.88, s * 0.5), QPointF(s * 0.74, s * 0.64)}));
        break;
    }
    return QIcon(pixmap);
}

// The tool bar's background, behind the white captions.
const QColor kBarColor(0x3A, 0x5A, 0x8C);

// A file name made of the page's title, for the save dialog's first suggestion.
QString suggestedFileName(const QString &title)
{
    QString name = title.trimmed();
    for (const QChar c : QStringLiteral("/\\:*?\"<>|"))
        name.replace(c, QLatin1Char('_'));
    if (name.isEmpty())
        name = QStringLiteral("TempFile");
    return name + QStringLiteral(".html");
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The window

PrintWindow::PrintWindow(const store::PersonStore &store, qint64 recordIndex, QWidget *parent)
    : ProgramDialog(QStringLiteral("printWindow"), QStringLiteral("HTML 프린트 보기"),
                    Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint,
                    parent),
      m_store(store), m_recordIndex(recordIndex)
{
    setPlacement(Placement::OnScreen);
    setSizeGripEnabled(true);
    resize(651, 604);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The tool bar: eight buttons, each a picture above a white caption.
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("toolBar"));
    bar->setAccessibleName(QStringLiteral("도구 모음"));
    bar->setAutoFillBackground(true);
    QPalette barPalette = bar->palette();
    barPalette.setColor(QPalette::Window, kBarColor);
    barPalette.setColor(QPalette::Button, kBarColor);
    barPalette.setColor(QPalette::ButtonText, Qt::white);
    barPalette.setColor(QPalette::WindowText, Qt::white);
    bar->setPalette(barPalette);
    auto *buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(6, 4, 6, 4);
    buttons->setSpacing(2);

    const struct {
        const char *name;
        const char *caption;
        Glyph glyph;
        const char *hint;
        void (PrintWindow::*slot)();
    } tools[] = {
        {"printButton", "프린트", Glyph::Print, "프린트|보이는 페이지를 프린터로 출력합니다.",
         &PrintWindow::print},
        {"pageSetupButton", "설 정", Glyph::PageSetup, "페이지 설정|용지와 여백을 설정합니다.",
         &PrintWindow::setUpPage},
        {"refreshButton", "새로고침", Glyph::Refresh, "새로고침|템플릿으로 페이지를 다시 만듭니다.",
         &PrintWindow::rebuildPreview},
        {"saveButton", "파일 저장", Glyph::Save, "파일 저장|보이는 페이지를 파일로 저장합니다.",
         &PrintWindow::savePage},
        {"homeButton", "홈", Glyph::Home, "홈|홈 페이지로 이동합니다.", &PrintWindow::goHome},
        {"searchEngineButton", "검색 엔진", Glyph::Search, "검색 엔진|검색 페이지로 이동합니다.",
         &PrintWindow::goToSearchEngine},
        {"helpButton", "도움말", Glyph::Help, "도움말|도움말을 봅니다.", &PrintWindow::openHelp},
        {"exitButton", "종료 하기", Glyph::Exit, "종료 하기|프린트 보기 창을 닫습니다.",
         &PrintWindow::exitWindow},
    };
    for (const auto &t : tools) {
        const QString caption = QString::fromUtf8(t.caption);
        auto *button = new ui::FlatToolButton(glyphIcon(t.glyph), caption, bar);
        button->setObjectName(QLatin1String(t.name));
        button->setGlyphAbove(true);
        button->setIconSize(QSize(24, 24));
        button->setMinimumWidth(64);
        button->setPalette(barPalette);
        ui::setHint(button, QString::fromUtf8(t.hint));
        button->setAccessibleName(caption);
        connect(button, &QToolButton::clicked, this, t.slot);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    outer->addWidget(bar);

    // The address bar.
    auto *address = new QWidget(this);
    address->setObjectName(QStringLiteral("addressBar"));
    auto *row = new QHBoxLayout(address);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(6);
    m_addressLabel = new QLabel(QStringLiteral("이동"), address);
    m_addressLabel->setObjectName(QStringLiteral("addressLabel"));
    row->addWidget(m_addressLabel);
    m_addressEdit = new QLineEdit(address);
    m_addressEdit->setObjectName(QStringLiteral("addressEdit"));
    ui::setBuddyLabel(m_addressLabel, m_addressEdit);
    row->addWidget(m_addressEdit, 1);
    m_goButton = new QPushButton(QStringLiteral("GO"), address);
    m_goButton->setObjectName(QStringLiteral("goButton"));
    m_goButton->setAccessibleName(QStringLiteral("GO"));
    m_goButton->setDefault(true);
    m_goButton->setAutoDefault(true);
    connect(m_goButton, &QPushButton::clicked, this, &PrintWindow::goToAddress);
    row->addWidget(m_goButton);
    outer->addWidget(address);

    // The browser fills the rest.
    m_browser = new QWebEngineView(this);
    m_browser->setObjectName(QStringLiteral("browser"));
    m_browser->setAccessibleName(QStringLiteral("프린트 미리 보기"));
    connect(m_browser, &QWebEngineView::printFinished, this,
            [this](bool success) { printFinished(success, QString()); });
    outer->addWidget(m_browser, 1);

    m_addressEdit->setFocus();
}

PrintWindow::~PrintWindow()
{
    // The browser may still be printing on m_printer: let it go first.
    delete m_browser;
    m_browser = nullptr;
    // The filled page holds every field of the person: it does not stay behind.
    removePreviewFile();
}

void PrintWindow::firstShown()
{
    showPreview();
}

void PrintWindow::showPreview()
{
    const Preview preview = print::buildPreview(m_store, m_recordIndex);
    if (!preview.status) {
        m_previewAddress.clear();
        m_previewError = preview.status.message();
        m_browser->setHtml(errorPageHtml(m_previewError));
        return;
    }
    m_previewError.clear();
    m_previewAddress = preview.url.toString();
    m_browser->load(preview.url);
}

void PrintWindow::navigate(const QString &address)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return;
    // A name of the working folder ("TempFile.html") opens that file; anything else is taken
    // as a web address.
    const QUrl url = QUrl::fromUserInput(text, QDir::currentPath());
    if (url.isValid())
        m_browser->load(url);
}

void PrintWindow::print()
{
    if (m_printing)
        return;
    // A default printer takes the page at once, as a print without prompt; without one the
    // print dialog asks (and offers a PDF file).
    PrintDialogs &dialogs = PrintDialogs::current();
    if (!dialogs.useDefaultPrinter(&m_printer) && !dialogs.print(&m_printer, this))
        return;
    printPage();
}

void PrintWindow::printPage()
{
    if (m_printer.outputFormat() != QPrinter::PdfFormat) {
        // A printer the system does not know (gone since it was chosen) is not handed to the
        // browser, which cannot print on it.
        if (!m_printer.isValid()) {
            printFinished(false,
                          QStringLiteral("프린터를 찾을 수 없습니다: %1").arg(m_printer.printerName()));
            return;
        }
        m_printing = true;
        m_browser->print(&m_printer);
        return;
    }
    // Into a PDF file: the browser renders it, the file is written like every other file.
    const QString file = m_printer.outputFileName();
    if (file.isEmpty())
        return;
    m_printing = true;
    QPointer<PrintWindow> self(this);
    m_browser->printToPdf(
        [self, file](const QByteArray &pdf) {
            if (!self)
                return;
            if (pdf.isEmpty()) {
                self->printFinished(false, QString());
                return;
            }
            const io::Status written = io::writeFileAtomically(file, pdf);
            self->printFinished(written.ok(), written.message());
        },
        m_printer.pageLayout());
}

void PrintWindow::printFinished(bool success, const QString &detail)
{
    m_printing = false;
    if (!success) {
        QString text = QStringLiteral("페이지를 프린트하지 못했습니다.");
        if (!detail.isEmpty())
            text += QStringLiteral("\n\n") + detail;
        MessageBox::show(this, QStringLiteral("프린트 실패"), text, Icon::Error, Buttons::Ok);
    }
    emit printDone(success);
}

void PrintWindow::setUpPage()
{
    PrintDialogs::current().pageSetup(&m_printer, this);
}

void PrintWindow::rebuildPreview()
{
    showPreview();
}

void PrintWindow::savePage()
{
    const QUrl shown = m_browser->url();
    const QString file =
        ui::FileDialogs::getSaveFileName(this, QStringLiteral("다른 이름으로 저장"),
                                         QDir::current().filePath(suggestedFileName(m_browser->title())),
                                         QStringLiteral("HTML 문서 (*.html *.htm);;모든 파일 (*)"));
    if (file.isEmpty())
        return;

    auto report = [](QWidget *parent, const io::Status &written) {
        if (!written)
            MessageBox::show(parent, QStringLiteral("저장 실패"),
                             QStringLiteral("페이지를 저장하지 못했습니다.\n\n") + written.message(),
                             Icon::Error, Buttons::Ok);
    };

    // A page of a local file (the filled template) is saved as its file is, byte for byte.
    if (shown.isLocalFile() && QFileInfo(shown.toLocalFile()).isFile()) {
        QByteArray bytes;
        io::Status status = io::readWholeFile(shown.toLocalFile(), &bytes);
        if (status)
            status = io::writeFileAtomically(file, bytes);
        report(this, status);
        return;
    }
    // Any other page as its document now stands, in UTF-8 with a byte order mark (which a
    // browser takes before the page's own character set declaration).
    QPointer<PrintWindow> self(this);
    m_browser->page()->toHtml([self, file, report](const QString &html) {
        QByteArray bytes("\xEF\xBB\xBF");
        bytes += html.toUtf8();
        const io::Status written = io::writeFileAtomically(file, bytes);
        report(self, written);
    });
}

void PrintWindow::goHome()
{
    navigate(settings::readKey(settings::settingsFile(), kPrintHome));
}

void PrintWindow::goToSearchEngine()
{
    navigate(settings::readKey(settings::settingsFile(), kSearchEngine));
}

void PrintWindow::openHelp()
{
    openHelpFile(this);
}

void PrintWindow::exitWindow()
{
    close();
}

void PrintWindow::goToAddress()
{
    navigate(m_addressEdit->text());
}

// ---------------------------------------------------------------------------------------------
// Entry points

void printPerson(const store::PersonStore &store, qint64 recordIndex, QWidget *parent)
{
    if (recordIndex < 0) {
        MessageBox::show(parent, QStringLiteral("에러 발생"),
                         QStringLiteral("프린트할 항목을 선택하여 주십시요."), Icon::Error, Buttons::Ok);
        return;
    }
    PrintWindow window(store, recordIndex, parent);
    window.exec();
}

void openHelpFile(QWidget *parent)
{
    const QString path = helpFilePath();
    if (!path.isEmpty())
        ui::Shell::openFile(parent, path);
}

} // namespace vexal::print
