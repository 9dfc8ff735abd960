#include "ui/MessageBox.h"

#include <QByteArray>

namespace vexal::ui {

MessageRecorder::MessageRecorder()
{
    m_previous = MessageBox::setResponder([this](const ShownMessage &message) { return respond(message); });
}

MessageRecorder::~MessageRecorder()
{
    MessageBox::setResponder(std::move(m_previous));
}

void MessageRecorder::queueAnswer(Answer answer)
{
    m_answers.enqueue(answer);
}

ShownMessage MessageRecorder::last() const
{
    return m_messages.isEmpty() ? ShownMessage() : m_messages.last();
}

Answer MessageRecorder::respond(const ShownMessage &message)
{
    m_messages.append(message);
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    switch (message.buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::YesNo:
        return Answer::Yes;
    case Buttons::OkCancel:
        return Answer::Ok;
    case Buttons::YesNoDefaultNo:
        return Answer::No;
    }
    return Answer::Ok;
}

FileDialogRecorder::FileDialogRecorder()
{
    m_previous = FileDialogs::setResponder([this](const FileDialogRequest &request) {
        m_requests.append(request);
        return m_fileNames.isEmpty() ? QString() : m_fileNames.dequeue();
    });
}

FileDialogRecorder::~FileDialogRecorder()
{
    FileDialogs::setResponder(std::move(m_previous));
}

void FileDialogRecorder::queueFileName(const QString &fileName)
{
    m_fileNames.enqueue(fileName);
}

bool operator==(const ShownMessage &a, const ShownMessage &b)
{
    return a.text == b.text && a.title == b.title && a.icon == b.icon && a.buttons == b.buttons;
}

QString iconName(Icon icon)
{
    switch (icon) {
    case Icon::None:
        return QStringLiteral("None");
    case Icon::Information:
        return QStringLiteral("Information");
    case Icon::Warning:
        return QStringLiteral("Warning");
    case Icon::Error:
        return QStringLiteral("Error");
    case Icon::Question:
        return QStringLiteral("Question");
    }
    return QStringLiteral("?");
}

QString buttonsName(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
        return QStringLiteral("Ok");
    case Buttons::YesNo:
        return QStringLiteral("YesNo");
    case Buttons::OkCancel:
        return QStringLiteral("OkCancel");
    case Buttons::YesNoDefaultNo:
        return QStringLiteral("YesNoDefaultNo");
    }
    return QStringLiteral("?");
}

QString answerName(Answer answer)
{
    switch (answer) {
    case Answer::Ok:
        return QStringLiteral("Ok");
    case Answer::Cancel:
        return QStringLiteral("Cancel");
    case Answer::Yes:
        return QStringLiteral("Yes");
    case Answer::No:
        return QStringLiteral("No");
    }
    return QStringLiteral("?");
}

QString describe(const ShownMessage &message)
{
    return QStringLiteral("[%1] %2 (%3, %4)")
        .arg(message.title, message.text, iconName(message.icon), buttonsName(message.buttons));
}

char *toString(const ShownMessage &message)
{
    // qstrdup allocates with new[], so the copy outlives the temporary byte array and is freed
    // with delete[].
    return qstrdup(describe(message).toUtf8().constData());
}

} // namespace vexal::ui
