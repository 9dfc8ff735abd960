#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

// Address files of the published layouts at the real sizes, for the benchmark: the whole
// country is about 6.4 million road-name addresses in 17 provinces and about 250 districts,
// with road names of two or three syllables and their numbered side roads (테헤란로, 테헤란로8길,
// 봉은사로86길), towns of 동 or of 읍, 면 and 리, and building names, apartments among them.
namespace vexal::bench {

struct AddressGeneratorOptions {
    std::uint64_t seed = 2000;
    qint64 rows = 6'400'000;   // the whole country
    int provinces = 17;        // files, one per province
    bool postalLayout = false; // epost.kr's header layout instead of juso.go.kr's
    bool cp949 = true;         // as published; UTF-8 otherwise
    bool zipped = true;        // one zip file per province, as published
};

// Writes the files into `folder`; returns their paths (empty when one cannot be written).
QStringList generateAddressFiles(const QString &folder, const AddressGeneratorOptions &options);

} // namespace vexal::bench
