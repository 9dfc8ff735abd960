#include "access/PasswordDialog.h"

#include "access/PasswordEcho.h"
#include "access/PasswordFile.h"
#include "settings/Settings.h"
#include "ui/Accessible.h"
#include "ui/FlatControls.h"
#include "ui/MessageBox.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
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
const QString kFarewellText =
    QStringLiteral("본 프로그램 사용자가 아닌듯하여 프로그램을 강제 종료 시킵니다.");
const QString kFarewellCaption = QStringLiteral("안녕히 가세요");
constexpr int kMaxFailedTries = 3;

} // namespace

PasswordDialog::PasswordDialog(const ui::Theme &theme, QWidget *parent)
    : ProgramDialog(QStringLiteral("passwordDialog"), QStringLiteral("사용자 확인"),
                    Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint, parent)
{
    setPlacement(Placement::OnScreen);
    setFixedSize(306, 70);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The strip across the top with its bold maroon prompt.
    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("strip"));
    strip->setAutoFillBackground(true);
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(8, 4, 8, 4);
    m_prompt = new QLabel(kPrompt, strip);
    m_prompt->setObjectName(QStringLiteral("prompt"));
    QFont bold = m_prompt->font();
    bold.setBold(true);
    m_prompt->setFont(bold);
    QPalette maroon = m_prompt->palette();
    maroon.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00));
    m_prompt->setPalette(maroon);
    stripLayout->addWidget(m_prompt);
    stripLayout->addStretch(1);
    outer->addWidget(strip);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(8, 4, 8, 8);
    row->setSpacing(6);
    m_passwordEdit = new ui::FlatEdit(this);
    m_passwordEdit->setObjectName(QStringLiteral("passwordEdit"));
    showAsAsterisks(m_passwordEdit); // no length limit
    ui::setBuddyLabel(m_prompt, m_passwordEdit);
    m_passwordEdit->installEventFilter(this);
    row->addWidget(m_passwordEdit, 1);

    m_confirmButton = new ui::FlatToolButton(this);
    m_confirmButton->setObjectName(QStringLiteral("confirmButton"));
    m_confirmButton->setCaption(QStringLiteral("확 인"));
    m_confirmButton->setAutoRaise(true);
    m_confirmButton->setAccessibleName(QStringLiteral("확 인"));
    m_confirmButton->setMinimumWidth(64);
    connect(m_confirmButton, &QToolButton::clicked, this, &PasswordDialog::confirm);
    row->addWidget(m_confirmButton);
    outer->addLayout(row, 1);

    setTabOrder(m_passwordEdit, m_confirmButton);
    m_passwordEdit->setFocus();
    setThemedControls(theme, {m_passwordEdit});
}

void PasswordDialog::showEvent(QShowEvent *event)
{
    ProgramDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // Each showing counts its failed tries from 0.
    m_failedTries = 0;
    m_passwordEdit->setFocus();
}

void PasswordDialog::confirm()
{
    check();
}

bool PasswordDialog::passwordKeyPressed(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    check();
    return true;
}

bool PasswordDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_passwordEdit && event->type() == QEvent::KeyPress)
        return passwordKeyPressed(static_cast<QKeyEvent *>(event)->key());
    return ProgramDialog::eventFilter(watched, event);
}

void PasswordDialog::check()
{
    // The file is read afresh: a switch turned off meanwhile lets anything through.
    const QString file = m_passwordFile.isEmpty() ? settings::passwordFilePath() : m_passwordFile;
    if (passwordAccepted(settings::IniFile(file), m_passwordEdit->text())) {
        m_accepted = true;
        m_passed = true;
        m_passwordEdit->clear();
        accept();
        return;
    }
    MessageBox::show(this, kWrongCaption, kWrongText, Icon::Warning, Buttons::Ok);
    m_accepted = false;
    ++m_failedTries;
    if (m_failedTries < kMaxFailedTries)
        return; // the box keeps what was typed
    MessageBox::show(this, kFarewellCaption, kFarewellText, Icon::Warning, Buttons::Ok);
    m_accepted = true;
    m_endsProgram = true;
    m_passwordEdit->clear();
    done(QDialog::Rejected);
    // Stops a running event loop; at start-up the caller ends the program itself.
    QCoreApplication::exit(0);
}

void PasswordDialog::reject()
{
    if (mayClose())
        ProgramDialog::reject();
}

void PasswordDialog::closeEvent(QCloseEvent *event)
{
    // The system's close combination is refused without a word.
    if (mayClose())
        event->accept();
    else
        event->ignore();
}

bool runPasswordGate(const QString &bookFile, const ui::Theme &theme, const std::function<void()> &applyTheme)
{
    const GateCheck check = checkGate(bookFile);
    if (check.need == GateNeed::Unreadable) {
        MessageBox::show(nullptr, QStringLiteral("뮤렌 2000"), unreadablePasswordFileText(check),
                         Icon::Warning, Buttons::Ok);
        return false;
    }
    if (check.need == GateNeed::Open)
        return true;
    // The gate takes the theme colours; nothing that goes wrong here may keep it from being
    // shown.
    if (applyTheme) {
        try {
            applyTheme();
        } catch (const std::exception &e) {
            MessageBox::standardError(nullptr, QString::fromLocal8Bit(e.what()));
        }
    }
    PasswordDialog gate(theme, nullptr);
    gate.setPasswordFile(check.passwordFile);
    gate.exec();
    // Only an accepted password lets the program go on, however the gate's loop ended.
    return gate.passed();
}

} // namespace vexal::access
