#include "access/TPassForm.h"

#include "access/PasswordEcho.h"
#include "access/PasswordFile.h"
#include "main/TMainForm.h"
#include "settings/Settings.h"
#include "ui/Accessible.h"
#include "ui/FlatControls.h"
#include "ui/MessageBox.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include <exception>

namespace vexal::access {

using ui::Buttons;
using ui::Icon;
using ui::MessageBox;

namespace {

const QString kPrompt = QStringLiteral("사용자 암호를 입력하세요");
const QString kWrongText = QStringLiteral("         암호가 틀렸습니다.            ");
const QString kWrongCaption = QStringLiteral("헛!!! 해커다?");
const QString kFarewellText = QStringLiteral("본 프로그램 사용자가 아닌듯하여 프로그램을 강제 종료 시킵니다.");
const QString kFarewellCaption = QStringLiteral("안녕히 가세요");
constexpr int kMaxFailedTries = 3;

} // namespace

TPassForm::TPassForm(main::TMainForm *main)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_main(main)
{
    setObjectName(QStringLiteral("PassForm"));
    setWindowTitle(QStringLiteral("사용자 확인"));
    setModal(true);
    setFixedSize(306, 70);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The strip across the top with its bold maroon prompt.
    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("Panel1"));
    strip->setAutoFillBackground(true);
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(8, 4, 8, 4);
    Label1 = new QLabel(kPrompt, strip);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    QPalette maroon = Label1->palette();
    maroon.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00));
    Label1->setPalette(maroon);
    stripLayout->addWidget(Label1);
    stripLayout->addStretch(1);
    outer->addWidget(strip);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(8, 4, 8, 8);
    row->setSpacing(6);
    Edit1 = new ui::TFlatEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    showAsAsterisks(Edit1); // no length limit
    ui::setBuddyLabel(Label1, Edit1);
    Edit1->installEventFilter(this);
    row->addWidget(Edit1, 1);

    SpeedButton1 = new ui::TFlatSpeedButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setCaption(QStringLiteral("확 인"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setAccessibleName(QStringLiteral("확 인"));
    SpeedButton1->setMinimumWidth(64);
    connect(SpeedButton1, &QToolButton::clicked, this, &TPassForm::SpeedButton1Click);
    row->addWidget(SpeedButton1);
    outer->addLayout(row, 1);

    setTabOrder(Edit1, SpeedButton1);
    Edit1->setFocus();
}

void TPassForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormActivate();
}

void TPassForm::FormActivate()
{
    m_failedTries = 0;
    if (m_main) {
        Edit1->setColorBorderValue(m_main->ThemeBorderColor);
        Edit1->setColorFlatValue(m_main->ThemeFlatColor);
    }
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->geometry().center());
        move(frame.topLeft());
    }
    Edit1->setFocus();
}

void TPassForm::SpeedButton1Click()
{
    check();
}

bool TPassForm::Edit1KeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    check();
    return true;
}

bool TPassForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress)
        return Edit1KeyDown(static_cast<QKeyEvent *>(event)->key());
    return QDialog::eventFilter(watched, event);
}

void TPassForm::check()
{
    // The file is read afresh: a switch turned off meanwhile lets anything through.
    if (PasswordAccepted(settings::passwordFile(), Edit1->text())) {
        m_accepted = true;
        m_passed = true;
        Edit1->clear();
        accept();
        return;
    }
    MessageBox::show(this, kWrongText, kWrongCaption, Icon::Warning, Buttons::Ok);
    m_accepted = false;
    ++m_failedTries;
    if (m_failedTries < kMaxFailedTries)
        return; // the box keeps what was typed
    MessageBox::show(this, kFarewellText, kFarewellCaption, Icon::Warning, Buttons::Ok);
    m_accepted = true;
    m_endsProgram = true;
    Edit1->clear();
    done(QDialog::Rejected);
    // Stops a running event loop; at start-up the caller ends the program itself.
    QCoreApplication::exit(0);
}

void TPassForm::reject()
{
    if (FormCloseQuery())
        QDialog::reject();
}

void TPassForm::closeEvent(QCloseEvent *event)
{
    // The system's close combination is refused without a word.
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

bool RunPasswordGate(main::TMainForm *main)
{
    if (!settings::PasswordSwitchedOn())
        return true;
    // The gate takes the theme colours; nothing that goes wrong here may keep it from being
    // shown.
    if (main) {
        try {
            main->ApplyColorTheme();
        } catch (const std::exception &e) {
            MessageBox::standardError(nullptr, QString::fromLocal8Bit(e.what()));
        }
    }
    TPassForm gate(main);
    gate.exec();
    // Only an accepted password lets the program go on, however the gate's loop ended.
    return gate.passed();
}

} // namespace vexal::access
