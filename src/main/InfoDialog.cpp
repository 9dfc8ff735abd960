#include "main/InfoDialog.h"

#include "main/SplashWindow.h"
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
QLabel *pictureLabel(QWidget *parent, const char *name, const QString &text, const QColor &color, int x,
                     int y)
{
    auto *label = new QLabel(text, parent);
    // What the settings file holds is shown as it is, never as markup.
    label->setTextFormat(Qt::PlainText);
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

InfoDialog::InfoDialog(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("infoDialog"));
    setWindowTitle(QStringLiteral("프로그램 정보"));
    setFixedSize(kWidth, kHeight);

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("picture"));
    m_picture->setGeometry(kPictureLeft, kPictureTop, 314, 214);
    m_picture->setPixmap(splashPicture());
    ui::setAccessibleLabel(m_picture, QStringLiteral("뮤렌 2000"));

    pictureLabel(this, "titleLabel", QStringLiteral("개인 주소록 프로그램"), Qt::white, 16, 68);
    pictureLabel(this, "copyrightLabel", QStringLiteral("(C) 2000 뮤렌 2000 제작팀"), Qt::white, 16, 90);

    m_version = pictureLabel(this, "versionLabel", QStringLiteral("버전 1.3.0.0"), Qt::yellow, 16, 116);
    QFont bold = m_version->font();
    bold.setBold(true);
    m_version->setFont(bold);
    fitText(m_version);

    m_homePageLink =
        pictureLabel(this, "homePageLink", QStringLiteral("뮤렌 2000 홈페이지"), Qt::yellow, 16, 140);
    QFont underlined = m_homePageLink->font();
    underlined.setUnderline(true);
    m_homePageLink->setFont(underlined);
    fitText(m_homePageLink);
    m_homePageLink->setCursor(Qt::PointingHandCursor);
    m_homePageLink->setFocusPolicy(Qt::StrongFocus); // Enter or Space follows the link too
    m_homePageLink->setAccessibleDescription(QStringLiteral("제작자님의 홈페이지를 엽니다."));
    m_homePageLink->installEventFilter(this);

    m_userNameCaption =
        pictureLabel(this, "userNameCaption", QStringLiteral("사용자 이름:"), Qt::white, 16, 180);
    m_userName =
        pictureLabel(this, "userNameLabel", QString(), Qt::white, 16 + m_userNameCaption->width() + 6, 180);
    m_userName->resize(300 - (16 + m_userNameCaption->width() + 6), m_userNameCaption->height());

    showUserName();
}

InfoDialog::~InfoDialog() = default;

void InfoDialog::showUserName()
{
    const QString name = settings::userName(settings::settingsFile());
    m_userName->setText(name);
    m_userName->setAccessibleName(QStringLiteral("사용자 이름: %1").arg(name).trimmed());
}

QString InfoDialog::userName() const
{
    return m_userName->text();
}

void InfoDialog::openHomePage()
{
    askToOpenHomePage(this);
}

void askToOpenHomePage(QWidget *parent)
{
    const ui::Answer answer = ui::MessageBox::show(parent, QStringLiteral("홈페이지 이동"),
                                                   QStringLiteral("제작자님의 홈페이지를 가보시겠습니까?"),
                                                   ui::Icon::Information, ui::Buttons::YesNo);
    if (answer != ui::Answer::Yes)
        return;
    ui::Shell::openUrl(parent, QUrl(settings::homePageAddress(settings::settingsFile())));
}

bool InfoDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_homePageLink) {
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton
                && m_homePageLink->rect().contains(mouse->position().toPoint())) {
                openHomePage();
                return true;
            }
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                openHomePage();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vexal::main
