#include "ui/MessageBox.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace vexal::ui {

namespace {

MessageBox::Responder &messageResponder()
{
    static MessageBox::Responder responder;
    return responder;
}

FileDialogs::Responder &fileResponder()
{
    static FileDialogs::Responder responder;
    return responder;
}

QMessageBox::Icon qtIcon(Icon icon)
{
    switch (icon) {
    case Icon::None:
        return QMessageBox::NoIcon;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Error:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

bool isYesNo(Buttons buttons)
{
    return buttons == Buttons::YesNo || buttons == Buttons::YesNoDefaultNo;
}

Answer escapeAnswer(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo:
        return Answer::No;
    case Buttons::OkCancel:
        return Answer::Cancel;
    }
    return Answer::Cancel;
}

} // namespace

QWidget *MessageBox::ownerFor(QWidget *parent)
{
    // A box that belongs to a window behind the modal one on show (a progress window, a
    // dialog) would open underneath it, where nobody sees it and it cannot take the keyboard.
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || modal == parent)
        return parent;
    for (QWidget *w = parent; w; w = w->parentWidget()) {
        if (w == modal)
            return parent; // already in front, inside the modal window
    }
    return modal;
}

std::unique_ptr<QMessageBox> MessageBox::createBox(QWidget *parent, const ShownMessage &message)
{
    auto box = std::make_unique<QMessageBox>(ownerFor(parent));
    box->setWindowTitle(message.title);
    // Texts are the program's own or come from the user's data; never read them as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(message.text);
    box->setIcon(qtIcon(message.icon));
    switch (message.buttons) {
    case Buttons::Ok:
        box->setStandardButtons(QMessageBox::Ok);
        box->setDefaultButton(QMessageBox::Ok);
        box->setEscapeButton(QMessageBox::Ok);
        break;
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->setDefaultButton(message.buttons == Buttons::YesNo ? QMessageBox::Yes : QMessageBox::No);
        box->setEscapeButton(QMessageBox::No);
        break;
    case Buttons::OkCancel:
        box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box->setDefaultButton(QMessageBox::Ok);
        box->setEscapeButton(QMessageBox::Cancel);
        break;
    }
    return box;
}

Answer MessageBox::answerFor(int standardButton, Buttons buttons)
{
    switch (standardButton) {
    case QMessageBox::Ok:
        return isYesNo(buttons) ? Answer::No : Answer::Ok;
    case QMessageBox::Cancel:
        return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    case QMessageBox::Yes:
        return isYesNo(buttons) ? Answer::Yes : escapeAnswer(buttons);
    case QMessageBox::No:
        return isYesNo(buttons) ? Answer::No : escapeAnswer(buttons);
    default:
        return escapeAnswer(buttons);
    }
}

Answer MessageBox::show(QWidget *parent, const QString &title, const QString &text, Icon icon,
                        Buttons buttons)
{
    const ShownMessage message{title, text, icon, buttons};
    if (messageResponder())
        return messageResponder()(message);

    std::unique_ptr<QMessageBox> box = createBox(parent, message);
    QPointer<QMessageBox> alive(box.get());
    // Once on show, the box comes to the front and takes the keyboard.
    QTimer::singleShot(0, box.get(), [box = box.get()] {
        box->raise();
        box->activateWindow();
    });
    const int result = box->exec();
    if (!alive) {
        // The parent went away while the box was up and took the box with it.
        (void)box.release();
        return escapeAnswer(buttons);
    }
    return answerFor(result, buttons);
}

void MessageBox::plain(QWidget *parent, const QString &text)
{
    show(parent, applicationTitle(), text, Icon::None, Buttons::Ok);
}

void MessageBox::standardError(QWidget *parent, const QString &text)
{
    show(parent, applicationTitle(), text, Icon::Error, Buttons::Ok);
}

MessageBox::Responder MessageBox::setResponder(Responder responder)
{
    Responder previous = std::move(messageResponder());
    messageResponder() = std::move(responder);
    return previous;
}

QString MessageBox::applicationTitle()
{
    // Not the application's display name: the platform would append that to every caption.
    return QStringLiteral("뮤렌 2000");
}

QString FileDialogs::getSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                     const QString &filter)
{
    if (fileResponder())
        return fileResponder()({FileDialogRequest::Kind::Save, caption, dir, filter});
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

QString FileDialogs::getOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                                     const QString &filter)
{
    if (fileResponder())
        return fileResponder()({FileDialogRequest::Kind::Open, caption, dir, filter});
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QStringList FileDialogs::getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir,
                                          const QString &filter)
{
    if (fileResponder())
        return fileResponder()({FileDialogRequest::Kind::OpenMany, caption, dir, filter})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return QFileDialog::getOpenFileNames(parent, caption, dir, filter);
}

FileDialogs::Responder FileDialogs::setResponder(Responder responder)
{
    Responder previous = std::move(fileResponder());
    fileResponder() = std::move(responder);
    return previous;
}

} // namespace vexal::ui
