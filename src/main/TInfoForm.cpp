#include "main/TInfoForm.h"

#include "main/TSplash.h"
#include "settings/Settings.h"
#include "ui/Accessible.h"
#include "ui/MessageBox.h"
#include "ui/Shell.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>

namespace vexal::main {
namespace {

constexpr int kWidth = 345;
constexpr int kHeight = 243;
constexpr int kPictureLeft = (kWidth - 314) / 2;
constexpr int kPictureTop = (kHeight - 214) / 2;

// Sizes a label to its text with room below for an underline, which the bare text height
// leaves out.
void fitText(QLabel *label)
{
    label->adjustSize();
    label->resize(label->width(), label->height() + 3);
}

// A label over the picture, at (x, y) of the picture.
QLabel *pictureLabel(QWidget *parent, const char *name, const QString &text, const QColor &color,
                     int x, int y)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->move(kPictureLeft + x, kPictureTop + y);
    fitText(label);
    ui::setAccessibleLabel(label, text);
    return label;
}

} // namespace

TInfoForm::TInfoForm(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("InfoForm"));
    setWindowTitle(QStringLiteral("프로그램 정보"));
    setFixedSize(kWidth, kHeight);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(kPictureLeft, kPictureTop, 314, 214);
    Image1->setPixmap(splashPicture());
    ui::setAccessibleLabel(Image1, QStringLiteral("뮤렌 2000"));

    pictureLabel(this, "Label1", QStringLiteral("개인 주소록 프로그램"), Qt::white, 16, 68);
    pictureLabel(this, "Label2", QStringLiteral("(C) 2000 뮤렌 2000 제작팀"), Qt::white, 16, 90);

    Label3 = pictureLabel(this, "Label3", QStringLiteral("버전 1.3.0.0"), Qt::yellow, 16, 116);
    QFont bold = Label3->font();
    bold.setBold(true);
    Label3->setFont(bold);
    fitText(Label3);

    Label4 = pictureLabel(this, "Label4", QStringLiteral("뮤렌 2000 홈페이지"), Qt::yellow, 16, 140);
    QFont underlined = Label4->font();
    underlined.setUnderline(true);
    Label4->setFont(underlined);
    fitText(Label4);
    Label4->setCursor(Qt::PointingHandCursor);
    Label4->setFocusPolicy(Qt::StrongFocus); // Enter or Space follows the link too
    Label4->setAccessibleDescription(QStringLiteral("제작자님의 홈페이지를 엽니다."));
    Label4->installEventFilter(this);

    Label5 = pictureLabel(this, "Label5", QStringLiteral("사용자 이름:"), Qt::white, 16, 180);
    Label6 = pictureLabel(this, "Label6", QString(), Qt::white, 16 + Label5->width() + 6, 180);
    Label6->resize(300 - (16 + Label5->width() + 6), Label5->height());

    FormCreate();
}

TInfoForm::~TInfoForm() = default;

void TInfoForm::FormCreate()
{
    const QString name = settings::UserName(settings::settingsFile());
    Label6->setText(name);
    Label6->setAccessibleName(QStringLiteral("사용자 이름: %1").arg(name).trimmed());
}

QString TInfoForm::userName() const
{
    return Label6->text();
}

void TInfoForm::Label4Click()
{
    const ui::Answer answer =
        ui::MessageBox::show(this, QStringLiteral("제작자님의 홈페이지를 가보시겠습니까?"),
                             QStringLiteral("홈페이지 이동"), ui::Icon::Information,
                             ui::Buttons::YesNo);
    if (answer != ui::Answer::Yes)
        return;
    ui::Shell::openUrl(QUrl(settings::HomePage(settings::settingsFile())));
}

bool TInfoForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Label4) {
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton && Label4->rect().contains(mouse->position().toPoint())) {
                Label4Click();
                return true;
            }
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                Label4Click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vexal::main
