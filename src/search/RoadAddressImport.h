#pragma once

#include "io/Status.h"
#include "search/RoadAddressTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// The import of the published address files into the road-name address table: the
// road-name address files of juso.go.kr and the postal code files of epost.kr, one per
// province, as text (CP949 or UTF-8, with or without a byte order mark) or in their zip files.
namespace vexal::search {

// The layouts read.
enum class AddressLayout {
    Unknown,
    RoadNameAddress, // juso.go.kr "도로명주소 한글": no header line, 24 columns
    PostalCode,      // epost.kr "우편번호 DB": a header line naming the columns
};

// What the import says when a file is of neither layout.
QString layoutsReadText();

// The columns a file's lines are read by, told by its first line.
struct AddressColumns {
    AddressLayout layout = AddressLayout::Unknown;
    int count = 0; // columns in every line
    int code = -1, sido = -1, sigungu = -1, eupmyeon = -1, town = -1, ri = -1, mountain = -1, lotMain = -1,
        lotSub = -1, road = -1, underground = -1, buildingMain = -1, buildingSub = -1, building = -1,
        otherBuilding = -1;
    QString problem; // why the file is refused, when the layout is Unknown
};
// `firstLine` in UTF-8, without its line break.
AddressColumns addressColumns(const QByteArray &firstLine);

struct AddressImportResult {
    io::Status status = io::Status::success(); // a file could not be read or the table written
    bool cancelled = false;                    // stopped by the user; the old table stays
    qint64 written = 0;                        // rows in the new table
    qint64 skipped = 0;                        // bad rows left out
};

using AddressBadRow = std::function<void(const QString &file, qint64 line, const QString &problem)>;
// Told how many bytes of all files have been read and how many there are; false cancels.
using AddressProgress = std::function<bool(qint64 done, qint64 total)>;

// Builds the table at `tablePath` from `inputs`: zip files (every .txt file in them) and text
// files, all provinces at once. A file of another layout stops the import with a message
// naming the layouts read; a bad row goes to `onBadRow` with its file and line (from 1) and is
// left out. The table is replaced only when the import is complete: after any failure, a
// cancel, or when no row was good, the old table is as it was.
AddressImportResult importRoadAddresses(const QStringList &inputs, const QString &tablePath,
                                        const AddressBadRow &onBadRow,
                                        const AddressProgress &onProgress = {});

} // namespace vexal::search
