#include "AddressGenerator.h"

#include "text/Cp949.h"

#include <QDir>
#include <QFile>

#include <vector>
#include <zip.h>

namespace vexal::bench {
namespace {

// xorshift64*: the same files from the same seed.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 1) { }
    std::uint64_t next()
    {
        m_state ^= m_state >> 12;
        m_state ^= m_state << 25;
        m_state ^= m_state >> 27;
        return m_state * 0x2545F4914F6CDD1Dull;
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

private:
    std::uint64_t m_state;
};

const char *const kProvinces[] = {
    "서울특별시",     "부산광역시",     "대구광역시", "인천광역시",     "광주광역시",    "대전광역시",
    "울산광역시",     "세종특별자치시", "경기도",     "강원특별자치도", "충청북도",      "충청남도",
    "전북특별자치도", "전라남도",       "경상북도",   "경상남도",       "제주특별자치도"};
// The share of the country's addresses in each province, in thousandths.
const int kProvinceShare[] = {95, 62, 45, 55, 27, 27, 22, 8, 235, 55, 52, 72, 58, 78, 98, 98, 13};

const char *const kSyllables[] = {"가", "강", "경", "고", "광", "구", "금", "남", "노", "대", "덕", "도",
                                  "동", "명", "문", "미", "백", "보", "봉", "부", "사", "산", "삼", "상",
                                  "서", "성", "세", "송", "수", "신", "안", "양", "여", "역", "연", "영",
                                  "오", "옥", "용", "우", "원", "월", "은", "의", "인", "장", "정", "종",
                                  "중", "지", "진", "창", "천", "청", "충", "태", "평", "포", "학", "한",
                                  "해", "행", "현", "화", "효", "흥", "테", "헤", "란", "월"};
const char *const kBrands[] = {"래미안", "자이",     "푸르지오", "힐스테이트", "아이파크", "e편한세상",
                               "더샵",   "롯데캐슬", "센트레빌", "한신",       "현대",     "주공",
                               "우성",   "벽산",     "동아",     "삼익"};
const char *const kBuildingKinds[] = {"빌딩", "타워", "상가", "빌라", "맨션", "오피스텔", "센터", "프라자"};

QString syllables(Random &r, int count)
{
    QString s;
    for (int i = 0; i < count; ++i)
        s += QString::fromUtf8(kSyllables[r.below(static_cast<int>(std::size(kSyllables)))]);
    return s;
}

struct District {
    QString name;
    int codePrefix; // three digits
    bool rural;     // 읍 and 면 with 리, or 동
    std::vector<QString> towns;
    std::vector<QString> ris;
    std::vector<QString> roads;
};

District makeDistrict(Random &r, int province, int index, int codePrefix)
{
    District d;
    d.codePrefix = codePrefix;
    d.rural = province >= 8 && r.below(3) == 0;
    if (province == 7)
        d.name = QString(); // 세종특별자치시 has no 시군구
    else if (province <= 6)
        d.name = syllables(r, 1 + r.below(2)) + QStringLiteral("구");
    else if (d.rural)
        d.name = syllables(r, 2) + QStringLiteral("군");
    else if (index % 5 == 0)
        d.name = syllables(r, 2) + QStringLiteral("시 ") + syllables(r, 2) + QStringLiteral("구");
    else
        d.name = syllables(r, 2) + QStringLiteral("시");
    const int towns = 8 + r.below(20);
    for (int t = 0; t < towns; ++t) {
        if (d.rural)
            d.towns.push_back(syllables(r, 2) + (t == 0 ? QStringLiteral("읍") : QStringLiteral("면")));
        else
            d.towns.push_back(syllables(r, 2)
                              + (r.below(4) == 0 ? QString::number(1 + r.below(3)) : QString())
                              + QStringLiteral("동"));
    }
    for (int i = 0; i < 12; ++i)
        d.ris.push_back(syllables(r, 2) + QStringLiteral("리"));
    // Main roads and their numbered side roads.
    const int mains = 40 + r.below(60);
    for (int m = 0; m < mains; ++m) {
        const QString base =
            syllables(r, 2 + r.below(2)) + (r.below(8) == 0 ? QStringLiteral("대로") : QStringLiteral("로"));
        d.roads.push_back(base);
        const int sides = r.below(15);
        for (int s = 0; s < sides; ++s)
            d.roads.push_back(base + QString::number(2 * (1 + r.below(60)) + (s % 2))
                              + (r.below(3) == 0 ? QStringLiteral("번길") : QStringLiteral("길")));
    }
    return d;
}

QString buildingName(Random &r, const District &d, const QString &town)
{
    const int kind = r.below(10);
    if (kind < 6)
        return QString();
    if (kind < 8)
        return town.left(2) + QString::fromUtf8(kBrands[r.below(static_cast<int>(std::size(kBrands)))])
            + (r.below(2) ? QStringLiteral("아파트")
                          : QString::number(1 + r.below(9)) + QStringLiteral("차"));
    Q_UNUSED(d);
    return syllables(r, 2 + r.below(2))
        + QString::fromUtf8(kBuildingKinds[r.below(static_cast<int>(std::size(kBuildingKinds)))]);
}

QString field(int n)
{
    return QString::number(n);
}

} // namespace

QStringList generateAddressFiles(const QString &folder, const AddressGeneratorOptions &options)
{
    QDir().mkpath(folder);
    Random r(options.seed);
    QStringList paths;
    const int provinces = qBound(1, options.provinces, 17);
    int shareTotal = 0;
    for (int p = 0; p < provinces; ++p)
        shareTotal += kProvinceShare[p];
    int codePrefix = 10;
    for (int p = 0; p < provinces; ++p) {
        const QString sido = QString::fromUtf8(kProvinces[p]);
        const qint64 rows = options.rows * kProvinceShare[p] / shareTotal;
        const int districts = p == 7 ? 1 : qMax<int>(1, static_cast<int>(rows / 25'000));
        std::vector<District> ds;
        for (int i = 0; i < districts; ++i)
            ds.push_back(makeDistrict(r, p, i, codePrefix++));
        QString text;
        text.reserve(static_cast<qsizetype>(rows) * 120);
        if (options.postalLayout)
            text += QStringLiteral(
                "우편번호|시도|시도영문|시군구|시군구영문|읍면|읍면영문|도로명코드|도로명|도로명영문|"
                "지하여부|"
                "건물번호본번|건물번호부번|건물관리번호|다량배달처명|시군구용건물명|법정동코드|법정동명|리명|"
                "행정동명|산여부|지번본번|읍면동일련번호|지번부번|구우편번호|우편번호일련번호\r\n");
        for (qint64 i = 0; i < rows; ++i) {
            // The files go district by district, as published.
            const District &d = ds[static_cast<size_t>(i * districts / rows)];
            const QString &road = d.roads[static_cast<size_t>(r.below(static_cast<int>(d.roads.size())))];
            const QString &town = d.towns[static_cast<size_t>(r.below(static_cast<int>(d.towns.size())))];
            const bool eupMyeon = d.rural;
            const QString ri = eupMyeon ? d.ris[static_cast<size_t>(r.below(12))] : QString();
            const QString code = QStringLiteral("%1%2")
                                     .arg(d.codePrefix % 1000, 3, 10, QLatin1Char('0'))
                                     .arg(r.below(100), 2, 10, QLatin1Char('0'));
            const int main = 1 + r.below(400), sub = r.below(5) == 0 ? 1 + r.below(30) : 0;
            const int lotMain = 1 + r.below(1500), lotSub = r.below(2) ? r.below(60) : 0;
            const bool underground = r.below(200) == 0, mountain = eupMyeon && r.below(30) == 0;
            const QString building = buildingName(r, d, town);
            const QString management = QStringLiteral("%1%2")
                                           .arg(d.codePrefix * 100 + p, 10, 10, QLatin1Char('0'))
                                           .arg(i, 16, 10, QLatin1Char('0'));
            QStringList v;
            if (!options.postalLayout) {
                v << management << QStringLiteral("1168010100") << sido << d.name << town << ri
                  << (mountain ? QStringLiteral("1") : QStringLiteral("0")) << field(lotMain) << field(lotSub)
                  << QStringLiteral("116803122010") << road
                  << (underground ? QStringLiteral("1") : QStringLiteral("0")) << field(main) << field(sub)
                  << QStringLiteral("1168064000") << town << code << QString() << QStringLiteral("20110729")
                  << (building.endsWith(QStringLiteral("아파트")) ? QStringLiteral("1") : QStringLiteral("0"))
                  << QString() << building << building << QString();
            } else {
                v << code << sido << QStringLiteral("Seoul") << d.name << QStringLiteral("Gangnam-gu")
                  << (eupMyeon ? town : QString()) << QString() << QStringLiteral("116803122010") << road
                  << QStringLiteral("Teheran-ro") << (underground ? QStringLiteral("1") : QStringLiteral("0"))
                  << field(main) << field(sub) << management << QString() << building
                  << QStringLiteral("1168010100") << town << ri << town
                  << (mountain ? QStringLiteral("1") : QStringLiteral("0")) << field(lotMain)
                  << QStringLiteral("01") << field(lotSub) << QString() << QStringLiteral("001");
            }
            text += v.join(u'|');
            text += QStringLiteral("\r\n");
        }
        const QByteArray bytes = options.cp949 ? text::toCp949(text) : text.toUtf8();
        text.clear();
        const QString name = QStringLiteral("%1.txt").arg(sido);
        if (!options.zipped) {
            QFile f(QDir(folder).filePath(name));
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
                return {};
            paths << f.fileName();
            continue;
        }
        const QString zipPath = QDir(folder).filePath(QStringLiteral("%1.zip").arg(sido));
        int error = 0;
        zip_t *z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (!z)
            return {};
        zip_source_t *source =
            zip_source_buffer(z, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
        if (!source || zip_file_add(z, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(z);
            return {};
        }
        if (zip_close(z) != 0) {
            zip_discard(z);
            return {};
        }
        paths << zipPath;
    }
    return paths;
}

} // namespace vexal::bench
