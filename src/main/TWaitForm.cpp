#include "main/TWaitForm.h"

#include "main/TMainForm.h"
#include "ui/MessageBox.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <QtMath>

#include <cmath>

namespace vexal::main {

QPixmap loadingPicture(int size)
{
    const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap picture(QSize(size, size) * dpr);
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);

    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0); // drawn on a 64 x 64 grid

    // A stack of records: a cylinder of three bands.
    const qreal left = 8, right = 44, top = 12, bottom = 46, rim = 6;
    QLinearGradient side(left, 0, right, 0);
    side.setColorAt(0.0, QColor(0x2f, 0x5f, 0x94));
    side.setColorAt(0.45, QColor(0x8c, 0xb6, 0xdc));
    side.setColorAt(1.0, QColor(0x2f, 0x5f, 0x94));
    QPainterPath body;
    body.moveTo(left, top);
    body.lineTo(left, bottom);
    body.arcTo(QRectF(left, bottom - rim, right - left, 2 * rim), 180, 180);
    body.lineTo(right, top);
    body.closeSubpath();
    p.setPen(QPen(QColor(0x1f, 0x3f, 0x66), 1));
    p.setBrush(side);
    p.drawPath(body);
    p.setBrush(Qt::NoBrush);
    for (const qreal y : {top + 11.0, top + 22.0})
        p.drawArc(QRectF(left, y - rim, right - left, 2 * rim), 180 * 16, 180 * 16);
    p.setBrush(QColor(0xd4, 0xe6, 0xf6));
    p.drawEllipse(QRectF(left, top - rim, right - left, 2 * rim));

    // A turning arrow on a white disc at the lower right.
    const QPointF centre(45, 45);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(centre + QPointF(1, 1.5), 15, 15);
    p.setBrush(Qt::white);
    p.drawEllipse(centre, 15, 15);
    const QColor accent(0x2a, 0x9d, 0x8f);
    const qreal radius = 9;
    p.setPen(QPen(accent, 3.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), 60 * 16,
              270 * 16);
    // The head at the end of the arc (330 degrees, counter-clockwise from three o'clock),
    // pointing along the turn.
    const qreal end = qDegreesToRadians(330.0);
    const QPointF tip(centre.x() + radius * std::cos(end), centre.y() - radius * std::sin(end));
    const QPointF along(-std::sin(end), -std::cos(end)); // screen direction of the turn
    const QPointF across(std::cos(end), -std::sin(end));
    QPolygonF head;
    head << tip + along * 4.5 << tip + across * 4.0 << tip - across * 4.0;
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawPolygon(head);
    p.end();
    return picture;
}

TWaitForm::TWaitForm(TMainForm *main) : ui::TProgressForm(main), m_main(main)
{
    setObjectName(QStringLiteral("WaitForm"));
    setWindowTitle(QStringLiteral("데이타 로딩..."));

    setContents(loadingPicture(64), QStringLiteral("데이타 정리중...\n잠시만 기다려 주시기 바랍니다."));
}

TWaitForm::~TWaitForm() = default;

void TWaitForm::DoWork()
{
    store::PersonStore &store = m_main->Store;
    const store::CountResult counted = store.CountRecords(&pump(), false);
    qint32 count = counted.count;
    if (counted.outcome == store::CountOutcome::Missing
        || counted.outcome == store::CountOutcome::Unreadable) {
        ui::MessageBox::show(this,
                             QStringLiteral("DB 파일이 손상되었거나 지워졌습니다.다시 실행하여 주시기 바랍니다."),
                             QStringLiteral("파일 검사 에러"), ui::Icon::Warning, ui::Buttons::Ok);
        count = 0;
    }
    store.RecordCount = count;
}

void TWaitForm::FinishWork()
{
    m_main->ReloadList();
}

} // namespace vexal::main
