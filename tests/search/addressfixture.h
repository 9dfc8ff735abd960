#pragma once

// Address files of the two published layouts, made by the tests themselves: the road-name
// address files of juso.go.kr (24 columns, no header line) and the postal code files of
// epost.kr (a header line, 26 columns), as CP949 or UTF-8 (with or without a byte order mark),
// as text or zipped; and a table of real addresses to import and look up.

#include "text/Cp949.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>
#include <zip.h>

namespace vexal::addresstest {

struct Address {
    const char *code;
    const char *sido;
    const char *sigungu;
    const char *town; // 동, or the 읍/면
    const char *ri;
    const char *road;
    bool underground;
    int main;
    int sub;
    bool mountain;
    int lotMain;
    int lotSub;
    const char *building;
};

// Real addresses (and one made-up building name too long for the address field).
inline const std::vector<Address> &realAddresses()
{
    static const std::vector<Address> rows = {
        {"06236", "서울특별시", "강남구", "역삼동", "", "테헤란로", false, 152, 0, false, 737, 0,
         "강남파이낸스센터"},
        {"06236", "서울특별시", "강남구", "역삼동", "", "테헤란로", false, 152, 1, false, 737, 4, ""},
        {"06232", "서울특별시", "강남구", "역삼동", "", "강남대로", true, 396, 0, false, 858, 0, "강남역"},
        {"06164", "서울특별시", "강남구", "삼성동", "", "영동대로", false, 513, 0, false, 159, 0, "코엑스"},
        {"06164", "서울특별시", "강남구", "삼성동", "", "봉은사로", false, 524, 0, false, 159, 0, "코엑스"},
        {"06284", "서울특별시", "강남구", "대치동", "", "삼성로", false, 212, 0, false, 1027, 0,
         "래미안대치팰리스"},
        {"04524", "서울특별시", "중구", "태평로1가", "", "세종대로", false, 110, 0, false, 31, 0,
         "서울특별시청"},
        {"03171", "서울특별시", "종로구", "세종로", "", "세종대로", false, 209, 0, false, 77, 6,
         "정부서울청사"},
        {"30151", "세종특별자치시", "", "보람동", "", "한누리대로", false, 2130, 0, false, 757, 0,
         "세종특별자치시청"},
        {"63122", "제주특별자치도", "제주시", "연동", "", "문연로", false, 6, 0, false, 312, 1,
         "제주특별자치도청"},
        {"18323", "경기도", "화성시", "봉담읍", "와우리", "와우안길", false, 17, 0, true, 2, 2, "수원대학교"},
        {"18323", "경기도", "화성시", "봉담읍", "와우리", "와우안길", false, 48, 0, false, 12, 3, ""},
        {"16514", "경기도", "수원시 영통구", "원천동", "", "광교호수공원로", false, 80, 0, false, 566, 0,
         "광교호수공원 중흥에스클래스 주상복합 아파트 오피스텔 근린생활시설"},
    };
    return rows;
}

inline bool isEupMyeon(const QString &town)
{
    return town.endsWith(u'읍') || town.endsWith(u'면');
}

inline QString number(int n)
{
    return n ? QString::number(n) : QStringLiteral("0");
}

// A line of juso.go.kr's 도로명주소 한글: 도로명주소관리번호 (26 digits: 시군구, 읍면동, 도로명번호,
// 지하여부, 건물본번, 건물부번), 법정동코드, 시도명, 시군구명, 법정읍면동명, 법정리명,
// 산여부, 지번본번, 지번부번, 도로명코드, 도로명, 지하여부, 건물본번, 건물부번, 행정동코드, 행정동명,
// 기초구역번호, 이전도로명주소, 효력발생일, 공동주택구분, 이동사유코드, 건축물대장건물명,
// 시군구용건물명, 비고.
inline QString roadNameLine(const Address &a)
{
    QStringList v;
    v << QStringLiteral("11680101312201000015200000") << QStringLiteral("1168010100")
      << QString::fromUtf8(a.sido) << QString::fromUtf8(a.sigungu) << QString::fromUtf8(a.town)
      << QString::fromUtf8(a.ri) << (a.mountain ? QStringLiteral("1") : QStringLiteral("0"))
      << number(a.lotMain) << number(a.lotSub) << QStringLiteral("116803122010") << QString::fromUtf8(a.road)
      << (a.underground ? QStringLiteral("1") : QStringLiteral("0")) << number(a.main) << number(a.sub)
      << QStringLiteral("1168064000") << QString::fromUtf8(a.town) << QString::fromUtf8(a.code) << QString()
      << QStringLiteral("20110729") << QStringLiteral("0") << QString() << QString::fromUtf8(a.building)
      << QString::fromUtf8(a.building) << QString();
    return v.join(u'|');
}

inline QString postalCodeHeader()
{
    return QStringLiteral(
        "우편번호|시도|시도영문|시군구|시군구영문|읍면|읍면영문|도로명코드|도로명|도로명영문|지하여부|"
        "건물번호본번|건물번호부번|건물관리번호|다량배달처명|시군구용건물명|법정동코드|법정동명|리명|"
        "행정동명|산여부|지번본번|읍면동일련번호|지번부번|구우편번호|우편번호일련번호");
}

// A line of epost.kr's 우편번호 DB, in the columns of postalCodeHeader().
inline QString postalCodeLine(const Address &a)
{
    const QString town = QString::fromUtf8(a.town);
    QStringList v;
    v << QString::fromUtf8(a.code) << QString::fromUtf8(a.sido) << QStringLiteral("Seoul")
      << QString::fromUtf8(a.sigungu) << QStringLiteral("Gangnam-gu") << (isEupMyeon(town) ? town : QString())
      << QString() << QStringLiteral("116803122010") << QString::fromUtf8(a.road)
      << QStringLiteral("Teheran-ro") << (a.underground ? QStringLiteral("1") : QStringLiteral("0"))
      << number(a.main) << number(a.sub) << QStringLiteral("1168010100101520000000001") << QString()
      << QString::fromUtf8(a.building) << QStringLiteral("1168010100") << town << QString::fromUtf8(a.ri)
      << town << (a.mountain ? QStringLiteral("1") : QStringLiteral("0")) << number(a.lotMain)
      << QStringLiteral("01") << number(a.lotSub) << QString() << QStringLiteral("001");
    return v.join(u'|');
}

enum class Layout { RoadName, PostalCode };
enum class Encoding { Cp949, Utf8, Utf8Bom };

// A whole file of `rows` in a layout and encoding, lines ending in CR LF as published.
inline QByteArray addressFile(const std::vector<Address> &rows, Layout layout, Encoding encoding)
{
    QString text;
    if (layout == Layout::PostalCode)
        text += postalCodeHeader() + QStringLiteral("\r\n");
    for (const Address &a : rows)
        text += (layout == Layout::RoadName ? roadNameLine(a) : postalCodeLine(a)) + QStringLiteral("\r\n");
    if (encoding == Encoding::Cp949)
        return text::toCp949(text);
    return (encoding == Encoding::Utf8Bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A zip file holding `files` (name, bytes), the same bytes each time.
inline bool writeZip(const QString &path, const QList<std::pair<QString, QByteArray>> &files)
{
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        return false;
    for (const auto &[name, bytes] : files) {
        void *copy = malloc(static_cast<size_t>(bytes.size()) + 1);
        memcpy(copy, bytes.constData(), static_cast<size_t>(bytes.size()));
        zip_source_t *source = zip_source_buffer(z, copy, static_cast<zip_uint64_t>(bytes.size()), 1);
        const zip_int64_t index =
            source ? zip_file_add(z, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            zip_source_free(source);
            zip_discard(z);
            return false;
        }
        // A fixed time, so that the same files give the same bytes.
        zip_file_set_mtime(z, static_cast<zip_uint64_t>(index), 946684800, 0);
    }
    return zip_close(z) == 0;
}

} // namespace vexal::addresstest
