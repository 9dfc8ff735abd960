#pragma once

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

namespace vexal::ui {

// Every message box of the program goes through MessageBox; no window builds a QMessageBox
// itself. Tests put a responder in place of the real boxes (see MessageRecorder) and read what
// would have been shown.
enum class Icon { None, Information, Warning, Error, Question };
// YesNoDefaultNo is a Yes/No box whose default (Enter) is No: for a question whose Yes cannot be
// taken back.
enum class Buttons { Ok, YesNo, OkCancel, YesNoDefaultNo };
enum class Answer { Ok, Cancel, Yes, No };

struct ShownMessage {
    QString title;
    QString text;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
};

class MessageBox {
public:
    using Responder = std::function<Answer(const ShownMessage &)>;

    // Shows a modal box and returns the button pressed. Esc (or the close box) answers No in
    // a Yes/No box and Cancel in an OK/Cancel box.
    static Answer show(QWidget *parent, const QString &title, const QString &text, Icon icon,
                       Buttons buttons);

    // The plain message window: captioned with the application's title, no icon, OK only.
    static void plain(QWidget *parent, const QString &text);

    // Stands in for the framework's standard error box, which reports an error that escaped a
    // command: the application's title, the error icon, OK.
    static void standardError(QWidget *parent, const QString &text);

    // Replaces the real boxes by `responder` until it is set back to nullptr. Returns the
    // responder that was in place before.
    static Responder setResponder(Responder responder);

    // The window a box for `parent` belongs to: `parent`, or the modal window on show (a
    // progress window) when `parent` is behind it, so that the box comes up in front and
    // takes the keyboard.
    static QWidget *ownerFor(QWidget *parent);

    // The real box as show() would run it, built but not shown.
    static std::unique_ptr<QMessageBox> createBox(QWidget *parent, const ShownMessage &message);

    // The answer for a button of a real box; for an unknown button (the box was closed some
    // other way) the box's escape answer.
    static Answer answerFor(int standardButton, Buttons buttons);

    // The application's title "뮤렌 2000": the caption of plain and standard error boxes.
    static QString applicationTitle();
};

// The file dialogs, a seam in the same style. An empty result means the user cancelled.
struct FileDialogRequest {
    enum class Kind { Open, Save, OpenMany };
    Kind kind = Kind::Open;
    QString caption;
    QString dir;
    QString filter;
};

class FileDialogs {
public:
    using Responder = std::function<QString(const FileDialogRequest &)>;

    static QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir = QString(),
                                   const QString &filter = QString());
    static QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir = QString(),
                                   const QString &filter = QString());

    // Several files at once; a responder answers them one to a line.
    static QStringList getOpenFileNames(QWidget *parent, const QString &caption,
                                        const QString &dir = QString(), const QString &filter = QString());

    static Responder setResponder(Responder responder);
};

// For tests of every window: while a MessageRecorder lives, message boxes are not shown but
// recorded in order, and each is answered from the queue of answers the test queued. With the
// queue empty a box gets the answer of its default button: Ok, Yes, Ok, or No.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    // The answer to the next box that has no answer yet.
    void queueAnswer(Answer answer);
    int pendingAnswers() const { return static_cast<int>(m_answers.size()); }

    const QList<ShownMessage> &shown() const { return m_messages; }
    int count() const { return static_cast<int>(m_messages.size()); }
    // The last box shown; an empty message when there was none.
    ShownMessage last() const;
    // Forgets the boxes shown so far (the queued answers stay).
    void clear() { m_messages.clear(); }

private:
    Answer respond(const ShownMessage &message);

    QList<ShownMessage> m_messages;
    QQueue<Answer> m_answers;
    MessageBox::Responder m_previous;
};

// The same for file dialogs: requests are recorded, each is answered with the next queued
// file name; with none queued the dialog counts as cancelled (empty name).
class FileDialogRecorder {
public:
    FileDialogRecorder();
    ~FileDialogRecorder();
    FileDialogRecorder(const FileDialogRecorder &) = delete;
    FileDialogRecorder &operator=(const FileDialogRecorder &) = delete;

    void queueFileName(const QString &fileName);
    const QList<FileDialogRequest> &requests() const { return m_requests; }
    int count() const { return static_cast<int>(m_requests.size()); }

private:
    QList<FileDialogRequest> m_requests;
    QQueue<QString> m_fileNames;
    FileDialogs::Responder m_previous;
};

bool operator==(const ShownMessage &a, const ShownMessage &b);
inline bool operator!=(const ShownMessage &a, const ShownMessage &b)
{
    return !(a == b);
}

QString iconName(Icon icon);
QString buttonsName(Buttons buttons);
QString answerName(Answer answer);
// "[caption] text (icon, buttons)", for test failure output.
QString describe(const ShownMessage &message);
// Lets QCOMPARE print a ShownMessage; the caller owns the returned string.
char *toString(const ShownMessage &message);

} // namespace vexal::ui
