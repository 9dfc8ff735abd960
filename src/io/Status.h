#pragma once

#include <QString>

namespace vexal::io {

// The outcome of a file operation: success, or a failure with a sentence for the user
// (which file, which step, and the system's reason).
class Status {
public:
    static Status success() { return Status(); }
    static Status failure(const QString &message) { return Status(message); }

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    const QString &message() const { return m_message; }

private:
    Status() = default;
    explicit Status(const QString &message) : m_ok(false), m_message(message) {}

    bool m_ok = true;
    QString m_message;
};

} // namespace vexal::io
