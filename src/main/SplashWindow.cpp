#include "main/SplashWindow.h"

#include "ui/Accessible.h"
#include "ui/FlatControls.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>

namespace vexal::main {
namespace {

constexpr int kPictureWidth = 314;
constexpr int kPictureHeight = 214;
constexpr int kTremble = 3; // pixels per move

// One person: a round head over rounded shoulders, centred on `centre` (the middle of the
// head), `scale` 1 for a head of radius 19.
void paintPerson(QPainter &p, const QPointF &centre, qreal scale, const QColor &color)
{
    const qreal r = 19 * scale;
    QPainterPath body;
    const qreal top = centre.y() + r + 5 * scale; // top of the shoulders
    const qreal bottom = top + 44 * scale;        // cut off at the bottom
    const qreal half = 36 * scale;                // half the width of the shoulders
    body.moveTo(centre.x() - half, bottom);
    body.cubicTo(centre.x() - half, top + 6 * scale, centre.x() - half * 0.55, top, centre.x(), top);
    body.cubicTo(centre.x() + half * 0.55, top, centre.x() + half, top + 6 * scale, centre.x() + half,
                 bottom);
    body.closeSubpath();

    QLinearGradient fill(centre.x(), centre.y() - r, centre.x(), bottom);
    fill.setColorAt(0, color);
    QColor lower = color;
    lower.setAlphaF(color.alphaF() * 0.55);
    fill.setColorAt(1, lower);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(centre, r, r);
    p.drawPath(body);
}

} // namespace

QPixmap splashPicture()
{
    const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap picture(QSize(kPictureWidth, kPictureHeight) * dpr);
    picture.setDevicePixelRatio(dpr);

    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(0, 0, kPictureWidth, kPictureHeight);

    // A calm evening blue, a little lighter towards the lower right.
    QLinearGradient sky(all.topLeft(), all.bottomRight());
    sky.setColorAt(0.0, QColor(0x1c, 0x33, 0x55));
    sky.setColorAt(0.6, QColor(0x28, 0x5a, 0x7c));
    sky.setColorAt(1.0, QColor(0x35, 0x7f, 0x8c));
    p.fillRect(all, sky);

    // Two soft rings behind the people.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 28), 10));
    p.drawEllipse(QPointF(252, 128), 70, 70);
    p.setPen(QPen(QColor(255, 255, 255, 18), 6));
    p.drawEllipse(QPointF(252, 128), 94, 94);

    // The people: one behind, one in front.
    p.save();
    p.setClipRect(all);
    paintPerson(p, QPointF(228, 104), 0.78, QColor(255, 255, 255, 90));
    paintPerson(p, QPointF(262, 118), 1.0, QColor(255, 255, 255, 215));
    p.restore();

    // The title with a faint shadow, and a thin line under it.
    QFont title = p.font();
    title.setPixelSize(30);
    title.setBold(true);
    p.setFont(title);
    const QRectF titleBox(16, 12, 230, 40);
    p.setPen(QColor(0, 0, 0, 70));
    p.drawText(titleBox.translated(1.5, 1.5), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("뮤렌 2000"));
    p.setPen(Qt::white);
    p.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("뮤렌 2000"));

    QLinearGradient rule(16, 0, 190, 0);
    rule.setColorAt(0, QColor(255, 255, 255, 170));
    rule.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(16, 56, 174, 1.5), rule);

    // A hairline frame so the borderless splash stands apart from what lies behind it.
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(all.adjusted(0.5, 0.5, -0.5, -0.5));
    p.end();
    return picture;
}

// ---------------------------------------------------------------------------------------------

namespace {

QLabel *whiteLabel(QWidget *parent, const QString &text, int x, int y)
{
    auto *label = new QLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    label->move(x, y);
    label->adjustSize();
    ui::setAccessibleLabel(label, text);
    return label;
}

} // namespace

SplashWindow::SplashWindow(std::function<bool()> storeChecked, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_storeChecked(std::move(storeChecked)), m_random(QRandomGenerator::global()->generate())
{
    setObjectName(QStringLiteral("splashWindow"));
    setAttribute(Qt::WA_DeleteOnClose); // FormClose
    setWindowTitle(QStringLiteral("뮤렌 2000"));
    setFixedSize(kPictureWidth, kPictureHeight);

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("picture"));
    m_picture->setGeometry(0, 0, kPictureWidth, kPictureHeight);
    m_picture->setPixmap(splashPicture());
    ui::setAccessibleLabel(m_picture, QStringLiteral("뮤렌 2000"));

    auto *credit1 = whiteLabel(this, QStringLiteral("개인 주소록 프로그램"), 16, 68);
    credit1->setObjectName(QStringLiteral("creditLine1"));
    auto *credit2 = whiteLabel(this, QStringLiteral("버전 1.3.0.0"), 16, 90);
    credit2->setObjectName(QStringLiteral("creditLine2"));
    auto *credit3 = whiteLabel(this, QStringLiteral("(C) 2000 뮤렌 2000 제작팀"), 16, 112);
    credit3->setObjectName(QStringLiteral("creditLine3"));
    auto *loading = whiteLabel(this, QStringLiteral("데이타를 읽고 있습니다..."), 7, 168);
    loading->setObjectName(QStringLiteral("loadingLabel"));

    m_bar = new ui::FlatProgressBar(this);
    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_bar->setRange(0, 100);
    m_bar->setStep(10);
    m_bar->setValue(0);
    m_bar->setGeometry(7, kPictureHeight - 16 - 8, 300, 16);
    // White border and bar over a faint white face, so the picture shows through.
    m_bar->setStyleSheet(
        QStringLiteral("QProgressBar { border: 1px solid #ffffff; background: rgba(255, 255, 255, 40); }"
                       "QProgressBar::chunk { background: #ffffff; }"));
    ui::setAccessibleLabel(m_bar, QStringLiteral("읽는 중"));

    // Centred on the desktop.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("closeTimer"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &SplashWindow::tick);
    m_timer->start();

    m_animationTimer = new QTimer(this);
    m_animationTimer->setObjectName(QStringLiteral("animationTimer"));
    m_animationTimer->setInterval(100);
    connect(m_animationTimer, &QTimer::timeout, this, &SplashWindow::animate);
    m_animationTimer->start();
}

SplashWindow::~SplashWindow() = default;

void SplashWindow::showAndPaint()
{
    show();
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int SplashWindow::progressValue() const
{
    return m_bar->value();
}

void SplashWindow::tick()
{
    if (storeIsChecked())
        close();
}

void SplashWindow::animate()
{
    // 2^32 is a multiple of 4, so the four directions are equally likely.
    m_direction = static_cast<int>(m_random.generate() % 4) + 1;

    m_bar->stepIt();
    if (m_bar->value() >= m_bar->maximum())
        m_bar->setValue(m_bar->minimum());

    QPoint step;
    switch (m_direction) {
    case 1:
        step = QPoint(kTremble, 0);
        break;
    case 2:
        step = QPoint(-kTremble, 0);
        break;
    case 3:
        step = QPoint(0, kTremble);
        break;
    default:
        step = QPoint(0, -kTremble);
        break;
    }
    move(pos() + step);
}

void SplashWindow::closeEvent(QCloseEvent *event)
{
    if (!storeIsChecked()) {
        event->ignore();
        return;
    }
    m_timer->stop();
    m_animationTimer->stop();
    QWidget::closeEvent(event);
}

} // namespace vexal::main
