#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

namespace vexal::main {

// One copy of the program per user and address book, as desktop programs that allow one copy
// do: the running copy listens on a local socket named after the user's runtime folder and the
// book, and a second start asks it over that socket to bring its window to the front, then
// ends. Where that fails (another user or another machine holds the book, or the running copy
// does not answer), the book's lock still keeps the second start away and says why.
class RunningCopy : public QObject {
    Q_OBJECT

public:
    explicit RunningCopy(const QString &bookFile, QObject *parent = nullptr);
    ~RunningCopy() override;

    // The socket's name: a path in the user's runtime folder, one per book.
    QString socketName() const { return m_socketName; }

    // Asks a copy running on this book to come to the front; true when it answered that it
    // did within `timeoutMs`.
    bool callToFront(int timeoutMs = 5000) const;

    // Listens for later starts, each of which runs `toFront`; false when the socket cannot be
    // made (later starts then get the lock's message).
    bool listen(std::function<void()> toFront);

private:
    void answer();

    QString m_socketName;
    QLocalServer *m_server = nullptr;
    std::function<void()> m_toFront;
};

} // namespace vexal::main
