#include "io/RecordReader.h"

#include "io/FileSystem.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vexal::io {
namespace {

// The block given back last, kept for the next reader of this thread.
thread_local QByteArray t_spareBlock;

} // namespace

BlockBuffer::BlockBuffer(qsizetype size)
{
    if (t_spareBlock.capacity() >= size)
        m_bytes.swap(t_spareBlock);
    m_bytes.resize(size); // within the capacity: neither moved nor cleared
}

BlockBuffer::~BlockBuffer()
{
    if (m_bytes.capacity() > t_spareBlock.capacity())
        t_spareBlock.swap(m_bytes);
}

RecordReader::RecordReader(const QString &path, int recordSize, int recordsPerBlock)
    : m_path(path), m_recordSize(recordSize),
      m_buffer(static_cast<qsizetype>(recordSize) * (recordsPerBlock < 1 ? 1 : recordsPerBlock))
{ }

RecordReader::~RecordReader()
{
    close();
}

Status RecordReader::open(bool *missing)
{
    close();
    if (missing)
        *missing = false;
    m_fd = FileSystem::current().open(m_path, O_RDONLY);
    if (m_fd < 0) {
        const int error = errno;
        if (missing)
            *missing = error == ENOENT;
        m_status = Status::failure(QStringLiteral("%1: %2").arg(m_path, errorText(error)));
        return m_status;
    }
    m_status = Status::success();
    m_filled = m_offset = 0;
    m_position = 0;
    m_eof = false;
    return m_status;
}

Status RecordReader::seekRecord(qint64 index)
{
    if (m_fd < 0)
        return m_status;
    const off_t target = static_cast<off_t>(index) * m_recordSize;
    if (FileSystem::current().seek(m_fd, target, SEEK_SET) != target) {
        m_status = Status::failure(QStringLiteral("%1: %2").arg(m_path, errorText(errno)));
        return m_status;
    }
    m_filled = m_offset = 0;
    m_position = index;
    m_eof = false;
    return m_status;
}

bool RecordReader::fill()
{
    // Keep the piece of a record left over from the previous block in front.
    const qsizetype rest = m_filled - m_offset;
    if (rest > 0)
        std::memmove(m_buffer.data(), m_buffer.constData() + m_offset, static_cast<size_t>(rest));
    m_filled = rest;
    m_offset = 0;
    FileSystem &fs = FileSystem::current();
    while (m_filled < m_buffer.size()) {
        const ssize_t n =
            fs.read(m_fd, m_buffer.data() + m_filled, static_cast<size_t>(m_buffer.size() - m_filled));
        if (n < 0) {
            m_status = Status::failure(QStringLiteral("%1: %2").arg(m_path, errorText(errno)));
            return false;
        }
        if (n == 0) {
            m_eof = true;
            break;
        }
        m_filled += n;
        if (m_filled >= m_recordSize)
            break; // hand out what we have; the next fill reads on
    }
    return m_filled - m_offset >= m_recordSize;
}

const char *RecordReader::next()
{
    if (m_fd < 0 || !m_status)
        return nullptr;
    if (m_filled - m_offset < m_recordSize) {
        if (m_eof || !fill())
            return nullptr;
    }
    const char *record = m_buffer.constData() + m_offset;
    m_offset += m_recordSize;
    ++m_position;
    return record;
}

const char *RecordReader::nextRecords(qint64 most, qint64 *count)
{
    *count = 0;
    if (m_fd < 0 || !m_status)
        return nullptr;
    if (m_filled - m_offset < m_recordSize) {
        if (m_eof || !fill())
            return nullptr;
    }
    const qint64 whole = (m_filled - m_offset) / m_recordSize;
    const qint64 n = whole < most ? whole : (most < 1 ? 1 : most);
    const char *first = m_buffer.constData() + m_offset;
    m_offset += n * m_recordSize;
    m_position += n;
    *count = n;
    return first;
}

void RecordReader::close()
{
    if (m_fd >= 0) {
        FileSystem::current().close(m_fd);
        m_fd = -1;
    }
}

} // namespace vexal::io
