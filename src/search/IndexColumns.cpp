#include "search/IndexColumns.h"

#include "search/RecordFolding.h"

#include <cstdint>

namespace vexal::search {

using io::kLargePage;

qint64 IndexColumn::personAt(size_t at) const
{
    const size_t block =
        static_cast<size_t>(std::upper_bound(marks.begin(), marks.end(), at) - marks.begin()) - 1;
    const char *p = bytes.data() + marks[block];
    const char *end = bytes.data() + at;
    qint64 person = static_cast<qint64>(block) * kMarkEvery;
    while ((p = static_cast<const char *>(std::memchr(p, kEnd, static_cast<size_t>(end - p)))) != nullptr) {
        ++person;
        ++p;
    }
    return person;
}

size_t IndexColumn::startOf(qint64 person) const
{
    const char *p = bytes.data() + marks[static_cast<size_t>(person / kMarkEvery)];
    for (qint64 k = person % kMarkEvery; k > 0; --k)
        p = static_cast<const char *>(std::memchr(p, kEnd, bytes.size())) + 1;
    return static_cast<size_t>(p - bytes.data());
}

size_t IndexColumn::endOf(size_t start) const
{
    return static_cast<size_t>(
               static_cast<const char *>(std::memchr(bytes.data() + start, kEnd, bytes.size() - start))
               - bytes.data())
        + 1;
}

void IndexColumn::remark(size_t block)
{
    marks.resize(std::min(marks.size(), block + 1));
    while (!marks.empty() && static_cast<qint64>(marks.size() - 1) * kMarkEvery >= people)
        marks.pop_back();
    if (marks.empty())
        return;
    const char *p = bytes.data() + marks.back();
    const char *end = bytes.data() + bytes.size();
    qint64 person = static_cast<qint64>(marks.size() - 1) * kMarkEvery;
    while (p < end) {
        p = static_cast<const char *>(std::memchr(p, kEnd, static_cast<size_t>(end - p))) + 1;
        ++person;
        if (person % kMarkEvery == 0 && person < people)
            marks.push_back(static_cast<quint64>(p - bytes.data()));
    }
}

void IndexColumn::remarkAll()
{
    marks.assign(1, 0);
    remark(0);
}

void IndexColumn::remove(qint64 person)
{
    const size_t start = startOf(person);
    const size_t end = endOf(start);
    std::memmove(bytes.data() + start, bytes.data() + end, bytes.size() - end);
    bytes.setSize(bytes.size() - (end - start));
    --people;
    remark(static_cast<size_t>(person / kMarkEvery));
}

void IndexColumn::clear()
{
    ColumnBytes none;
    bytes.swap(none);
    ColumnBytes noSpill;
    spill.swap(noSpill);
    m_spilling = false;
    marks.clear();
    people = 0;
}

void IndexColumn::reuse()
{
    bytes.setSize(0);
    marks.clear();
    people = 0;
}

void IndexColumn::appendSpilled(const IndexColumn &piece)
{
    const size_t base = bytes.size() + spill.size();
    for (quint64 mark : piece.marks)
        marks.push_back(base + mark);
    spill.append(piece.bytes.data(), piece.bytes.size());
    people += piece.people;
    m_spilling = true;
}

void IndexColumn::append(IndexColumn &after)
{
    const size_t base = bytes.size() + spill.size();
    if (!bytes.takeOver(spill, after.bytes)) {
        bytes.unlimit();
        bytes.append(spill.data(), spill.size());
        bytes.append(after.bytes.data(), after.bytes.size());
    }
    ColumnBytes none;
    spill.swap(none);
    m_spilling = false;
    for (quint64 mark : after.marks)
        marks.push_back(base + mark);
    people += after.people;
    after.clear();
}

void IndexColumns::clear()
{
    for (IndexColumn *c : all())
        c->clear();
    ColumnBytes none;
    shared.swap(none);
    readBuffers = nullptr;
}

void IndexColumns::append(const store::PersonRecord &r)
{
    // Room for 16-byte and 8-byte stores past the text.
    char *initialsOut = initials.begin(kMostEach[1]);
    char *nameOut = names.begin(kMostEach[0]);
    char *nameEnd = nullptr;
#ifdef __SSE2__
    nameEnd = foldNameQuickly(r.Name, sizeof r.Name, nameOut, &initialsOut);
#endif
    if (!nameEnd)
        nameEnd = foldField(r.Name, sizeof r.Name, nameOut, &initialsOut);
    names.finish(nameEnd);
    initials.finish(initialsOut);

    char *n = digitsOf(r.Phone, sizeof r.Phone, numbers.begin(kMostEach[2]));
    *n++ = kMid;
    numbers.finish(digitsOf(r.HandPhone, sizeof r.HandPhone, n));

    char *e = emails.begin(kMostEach[3]);
    if (std::memcmp(r.Email, kStoredNoEmail.data(), kNoEmailSize) != 0)
        e = foldField(r.Email, sizeof r.Email, e, nullptr);
    emails.finish(e);
}

void IndexColumns::append(const char *records, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i)
        append(*reinterpret_cast<const store::PersonRecord *>(records + i * store::kRecordSize));
}

void IndexColumns::startShared(qint64 people, qsizetype lead)
{
    // A large column starts on a large page of its own: a page it shared with the end of
    // the room before it would hold nothing else, the room being generous. The first
    // starts right after the reads, in the page they take anyway.
    auto startsAlone = [people](size_t c) {
        return c > 0 && static_cast<size_t>(people) * kRoomEach[c] >= 4 * kLargePage;
    };
    size_t total = static_cast<size_t>(lead);
    for (size_t c = 0; c < kRoomEach.size(); ++c)
        total += static_cast<size_t>(people) * kRoomEach[c] + (startsAlone(c) ? kLargePage : 0);
    clear();
    shared.reserveLarge(total);
    char *at = shared.data();
    if (lead > 0)
        readBuffers = at;
    at += lead;
    const auto columns = all();
    for (size_t c = 0; c < columns.size(); ++c) {
        if (startsAlone(c)) {
            const auto address = reinterpret_cast<uintptr_t>(at);
            at += (address + kLargePage - 1) / kLargePage * kLargePage - address;
        }
        const size_t room = static_cast<size_t>(people) * kRoomEach[c];
        columns[c]->bytes.borrow(at, room);
        at += room;
    }
}

} // namespace vexal::search
