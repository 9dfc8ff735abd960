#pragma once

#include "io/Status.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <cstdint>
#include <vector>

// Today's addresses: the road-name address table (Addresses.DBZ beside the book) that the
// postal code window searches as the user types, and its lookup. The layout is described in
// docs/address-table.md; the import that writes it is in RoadAddressImport.h.
namespace vexal::search {

// The table's name in the data folder.
extern const QString kRoadAddressFileName; // "Addresses.DBZ"

// The first eight bytes of the table.
constexpr char kRoadAddressMagic[9] = "VXJUSO01";

// The head of the file: where each part lies, all numbers little-endian.
struct RoadAddressHeader {
    char magic[8];
    quint32 rowCount;
    quint32 nameCount;
    quint64 namesText;     // every name once, in byte order, each followed by '\n'
    quint64 namesTextSize; // bytes
    quint64 nameStarts;    // nameCount + 1 quint32: where each name begins in the text
    quint64 postingStarts; // nameCount + 1 quint32: where each name's row ranges begin
    quint64 nameRows;      // nameCount quint32: how many rows each name has
    quint64 postings;      // RowRange entries
    quint64 rows;          // rowCount RoadAddressRow
    quint64 codeOrder;     // rowCount quint32: the rows in the order of their postal codes
};
static_assert(sizeof(RoadAddressHeader) == 80, "the head is 80 bytes");

// Rows of a name: `count` rows from `first`, in table order.
struct RowRange {
    quint32 first;
    quint32 count;
};

// One address: its names as numbers into the name list (0 is the empty name), its numbers
// and its code. 40 bytes. The rows are sorted by province, district, road, ground, building
// number, then town and lot number.
struct RoadAddressRow {
    quint32 sido;     // 서울특별시
    quint32 sigungu;  // 강남구, 수원시 영통구; empty in 세종특별자치시
    quint32 eupmyeon; // the 읍 or 면 the road address names (봉담읍); empty in a 동
    quint32 dong;     // the 동 (역삼동) in a town of 동s; empty in a 읍 or 면
    quint32 ri;       // the 리 of a 읍 or 면 (와우리)
    quint32 road;     // 테헤란로
    quint32 building; // 강남파이낸스센터
    quint16 buildingMain;
    quint16 buildingSub;
    quint16 lotMain;
    quint16 lotSub;
    // The five-digit code in the low 17 bits, the flags above.
    quint32 codeAndFlags;

    static constexpr quint32 kUnderground = 1u << 24; // 지하
    static constexpr quint32 kMountain = 1u << 25;    // 산 before the lot number
    quint32 code() const { return codeAndFlags & 0x1FFFFu; }
    bool underground() const { return codeAndFlags & kUnderground; }
    bool mountain() const { return codeAndFlags & kMountain; }
};
static_assert(sizeof(RoadAddressRow) == 40, "a row is 40 bytes");

// A row as the window lists it.
struct RoadAddressEntry {
    QString code;        // "06236"
    QString roadAddress; // "서울특별시 강남구 테헤란로 152"
    QString lotAddress;  // "서울특별시 강남구 역삼동 737"
    QString building;    // "강남파이낸스센터"
    QString town;        // "역삼동": what the brackets name besides the building
};

// The address as Koreans write it: the road-name address, then in brackets the 동 and the
// building name: "서울특별시 강남구 테헤란로 152 (역삼동, 강남파이낸스센터)". When that is longer
// than `maxBytes` CP949 bytes, the bracket goes first, then the building name alone.
QString writtenAddress(const RoadAddressEntry &entry, int maxBytes);

// The rows the window lists at most.
constexpr int kRoadAddressRowsListed = 100;

// The table, opened once and mapped: the lookup reads only what a search needs.
class RoadAddressTable {
public:
    explicit RoadAddressTable(const QString &path = kRoadAddressFileName);

    // Opens and checks the head; a missing file, a file of another kind or a cut one fails.
    io::Status open();
    bool isOpen() const { return m_map != nullptr; }
    quint32 rowCount() const { return m_rowCount; }
    quint32 nameCount() const { return m_nameCount; }

    // The rows for what the user typed, in the order the window lists them, at most `limit`:
    // every word of the text must be found in the row (in its province, district, 읍/면, 동,
    // 리, road or building name), a number after a word is the building number of a road or
    // the lot number of a town ("테헤란로 152", "테헤란로152", "152-1", "역삼동 737"), 지하 asks
    // for underground addresses, and a leading number of up to five digits is the start of the
    // postal code ("062", "06236"). Rows come in table order, except for a code typed
    // without a name ("062", "06 152"), which lists them by code.
    std::vector<quint32> find(const QString &text, int limit = kRoadAddressRowsListed) const;

    RoadAddressRow row(quint32 index) const;
    QByteArray name(quint32 id) const;
    RoadAddressEntry entry(quint32 index) const;

    // The packed names, for the benchmark's floor.
    const char *namesText() const { return m_namesText; }
    quint64 namesTextSize() const { return m_namesTextSize; }

private:
    struct Word;
    void markNames(const QByteArray &needle, std::vector<quint64> &bits, quint64 *rows, quint32 *names) const;
    // The rows, ranges and code order are read from the file as they are needed, not mapped:
    // a keystroke reads a few scattered rows, and mapped pages would stay with the window.
    bool readAt(quint64 offset, void *into, size_t bytes) const;
    bool readRows(quint32 first, quint32 count, RoadAddressRow *into) const;
    quint32 codeOrderAt(quint32 k) const;
    // `codeLow` to `codeHigh` (not included): the codes that begin with the typed digits.
    bool rowMatches(const RoadAddressRow &r, const std::vector<Word> &words, quint32 codeLow,
                    quint32 codeHigh, bool underground) const;

    QString m_path;
    QFile m_file;
    const uchar *m_map = nullptr;
    quint32 m_rowCount = 0;
    quint32 m_nameCount = 0;
    const char *m_namesText = nullptr;
    quint64 m_namesTextSize = 0;
    const quint32 *m_nameStarts = nullptr;
    const quint32 *m_postingStarts = nullptr;
    const quint32 *m_nameRows = nullptr;
    quint64 m_postingsAt = 0;
    quint64 m_rowsAt = 0;
    quint64 m_codeOrderAt = 0;
};

} // namespace vexal::search
