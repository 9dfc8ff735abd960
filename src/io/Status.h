#pragma once

#include <QString>

namespace vexal::io {

// The outcome of a file operation: success, or a failure with a sentence for the user
// (which file, which step, and the system's reason).
class Status {
public:
    static Status success() { return Status(); }
    static Status failure(const QString &message) { return Status(message); }
    // A failure of the last step of a safe replace: the complete new file was refused its
    // place (the rename), as when another program holds the old file.
    static Status replaceRefused(const QString &message)
    {
        Status s(message);
        s.m_replaceRefused = true;
        return s;
    }
    // A refusal before anything was put in place: the file is no longer the one the caller
    // read or counted (another program changed or replaced it meanwhile).
    static Status fileChanged(const QString &message)
    {
        Status s(message);
        s.m_fileChanged = true;
        return s;
    }

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    const QString &message() const { return m_message; }
    bool isReplaceRefused() const { return m_replaceRefused; }
    bool isFileChanged() const { return m_fileChanged; }

private:
    Status() = default;
    explicit Status(const QString &message) : m_ok(false), m_message(message) { }

    bool m_ok = true;
    QString m_message;
    bool m_replaceRefused = false;
    bool m_fileChanged = false;
};

} // namespace vexal::io
