#include "PeopleGenerator.h"

#include "text/Cp949.h"

namespace vexal::bench {
namespace {

// Surnames with their share per thousand people, roughly as counted in the census; a few
// two-syllable surnames are rare but present.
struct Weighted {
    const char *text;
    int weight;
};
constexpr Weighted kSurnames[] = {
    {"김", 215}, {"이", 147}, {"박", 84}, {"최", 47}, {"정", 44}, {"강", 24},  {"조", 21},  {"윤", 21},
    {"장", 20},  {"임", 17},  {"한", 15}, {"오", 15}, {"서", 15}, {"신", 14},  {"권", 14},  {"황", 14},
    {"안", 14},  {"송", 13},  {"류", 12}, {"전", 11}, {"홍", 11}, {"고", 9},   {"문", 9},   {"양", 9},
    {"손", 9},   {"배", 8},   {"백", 8},  {"허", 6},  {"유", 6},  {"남", 5},   {"심", 5},   {"노", 6},
    {"하", 5},   {"곽", 4},   {"성", 4},  {"차", 4},  {"주", 4},  {"우", 4},   {"구", 4},   {"민", 3},
    {"진", 3},   {"나", 3},   {"지", 3},  {"엄", 3},  {"채", 3},  {"원", 2},   {"천", 2},   {"방", 2},
    {"공", 2},   {"현", 2},   {"함", 2},  {"변", 2},  {"염", 1},  {"여", 1},   {"추", 1},   {"도", 1},
    {"소", 1},   {"석", 1},   {"선", 1},  {"설", 1},  {"마", 1},  {"길", 1},   {"연", 1},   {"위", 1},
    {"표", 1},   {"명", 1},   {"기", 1},  {"반", 1},  {"라", 1},  {"왕", 1},   {"금", 1},   {"옥", 1},
    {"육", 1},   {"인", 1},   {"맹", 1},  {"제", 1},  {"모", 1},  {"탁", 1},   {"국", 1},   {"어", 1},
    {"은", 1},   {"편", 1},   {"용", 1},  {"예", 1},  {"봉", 1},  {"황보", 1}, {"남궁", 1}, {"제갈", 1},
    {"선우", 1}, {"독고", 1},
};

constexpr const char *kMaleSyllables[] = {
    "민", "준", "서", "현", "지", "우", "도", "윤", "시", "건", "하", "예", "주", "원", "성",
    "진", "영", "호", "재", "동", "상", "혁", "태", "석", "수", "훈", "철", "용", "정", "승",
    "경", "희", "기", "환", "범", "규", "한", "찬", "빈", "선", "강", "은", "유", "인", "종",
    "명", "병", "광", "남", "근", "완", "택", "식", "균", "형", "욱", "웅", "일", "중", "창",
};
constexpr const char *kFemaleSyllables[] = {
    "서", "지", "민", "수", "하", "윤", "예", "은", "유", "채", "아", "연", "다", "소", "현", "희", "영",
    "진", "미", "정", "혜", "경", "숙", "자", "순", "옥", "선", "나", "보", "주", "린", "원", "빈", "온",
    "율", "별", "슬", "솔", "람", "인", "화", "란", "애", "향", "미", "은", "숙", "명", "금", "덕",
};

// Towns of the former six-digit postal code table.
struct TownRow {
    const char *zip;
    const char *sido;
    const char *gu;
    const char *dong;
};
constexpr TownRow kTowns[] = {
    {"137-759", "서울", "서초구", "방배본동"}, {"152-080", "서울", "구로구", "고척동"},
    {"138-190", "서울", "송파구", "석촌동"},   {"135-938", "서울", "강남구", "일원1동"},
    {"142-712", "서울", "강북구", "번1동"},    {"100-320", "서울", "중구", "방산동"},
    {"157-754", "서울", "강서구", "등촌3동"},  {"133-791", "서울", "성동구", "행당1동"},
    {"134-704", "서울", "강동구", "둔촌2동"},  {"110-752", "서울", "종로구", "서린동"},
    {"139-734", "서울", "노원구", "하계2동"},  {"135-934", "서울", "강남구", "역삼1동"},
    {"135-080", "서울", "강남구", "역삼동"},   {"121-210", "서울", "마포구", "서교동"},
    {"609-380", "부산", "금정구", "선동"},     {"616-110", "부산", "북구", "만덕동"},
    {"616-101", "부산", "북구", "덕천1동"},    {"609-719", "부산", "금정구", "부곡3동"},
    {"607-111", "부산", "동래구", "명장1동"},  {"704-062", "대구", "달서구", "두류2동"},
    {"706-766", "대구", "수성구", "범물2동"},  {"702-706", "대구", "북구", "침산3동"},
    {"705-770", "대구", "남구", "봉덕3동"},    {"417-892", "인천", "강화군", "내가면"},
    {"402-743", "인천", "남구", "주안1동"},    {"405-280", "인천", "남동구", "도림동"},
    {"506-307", "광주", "광산구", "신가동"},   {"502-724", "광주", "서구", "농성1동"},
    {"302-729", "대전", "서구", "도안동"},     {"306-260", "대전", "대덕구", "신탄진동"},
    {"300-725", "대전", "동구", "용전동"},     {"683-766", "울산", "북구", "신천동"},
    {"681-765", "울산", "중구", "약사동"},     {"472-962", "경기", "남양주시", "와부읍"},
    {"451-712", "경기", "평택시", "서탄면"},   {"415-887", "경기", "김포시", "하성면"},
    {"487-060", "경기", "포천시", "자작동"},   {"477-811", "경기", "가평군", "청평면"},
    {"415-861", "경기", "김포시", "통진읍"},   {"200-842", "강원", "춘천시", "동산면"},
    {"269-804", "강원", "철원군", "갈말읍"},   {"365-701", "충북", "진천군", "진천읍"},
    {"373-811", "충북", "옥천군", "안내면"},   {"314-850", "충남", "공주시", "탄천면"},
    {"345-821", "충남", "청양군", "화성면"},   {"590-834", "전북", "남원시", "운봉읍"},
    {"579-822", "전북", "부안군", "계화면"},   {"526-894", "전남", "영암군", "삼호읍"},
    {"546-842", "전남", "보성군", "문덕면"},   {"742-190", "경북", "상주시", "오대동"},
    {"750-873", "경북", "영주시", "안정면"},   {"637-705", "경남", "함안군", "가야읍"},
    {"650-943", "경남", "통영시", "산양읍"},   {"641-470", "경남", "창원시", "내리동"},
    {"695-973", "제주", "제주시", "구좌읍"},   {"690-728", "제주", "제주시", "이도1동"},
};

// The full name of a province or metropolitan city, and its telephone area code.
struct Province {
    const char *shortName;
    const char *fullName;
    const char *areaCode;
};
constexpr Province kProvinces[] = {
    {"서울", "서울특별시", "02"},  {"부산", "부산광역시", "051"}, {"대구", "대구광역시", "053"},
    {"인천", "인천광역시", "032"}, {"광주", "광주광역시", "062"}, {"대전", "대전광역시", "042"},
    {"울산", "울산광역시", "052"}, {"경기", "경기도", "031"},     {"강원", "강원도", "033"},
    {"충북", "충청북도", "043"},   {"충남", "충청남도", "041"},   {"전북", "전라북도", "063"},
    {"전남", "전라남도", "061"},   {"경북", "경상북도", "054"},   {"경남", "경상남도", "055"},
    {"제주", "제주도", "064"},
};

constexpr const char *kJobs[] = {
    "회사원",   "공무원", "교사",       "학생",     "대학생",     "자영업",   "주부",   "의사",
    "간호사",   "약사",   "프로그래머", "디자이너", "은행원",     "기자",     "변호사", "회계사",
    "영업사원", "군인",   "경찰관",     "요리사",   "운전기사",   "농업",     "어업",   "연구원",
    "엔지니어", "작가",   "음악가",     "미용사",   "공인중개사", "대학원생",
};
constexpr const char *kNickNames[] = {
    "꼬마",   "왕눈이", "짱구",   "곰돌이", "토끼",   "해바라기", "별님",   "바다", "하늘",
    "천사",   "대장",   "막내",   "까망이", "삐삐",   "뚱이",     "똑순이", "돌쇠", "호랑이",
    "다람쥐", "백곰",   "깜찍이", "먹보",   "키다리", "꽃님",     "달님",   "보라",
};
constexpr const char *kHobbies[] = {
    "독서", "등산",     "낚시",      "영화감상",    "음악감상",  "바둑",        "골프",
    "여행", "요리",     "사진",      "테니스",      "축구",      "농구",        "수영",
    "스키", "피아노",   "기타 연주", "그림 그리기", "우표 수집", "컴퓨터 게임", "인터넷 서핑",
    "볼링", "배드민턴", "자전거",    "노래",        "춤",        "꽃꽂이",      "뜨개질",
};
constexpr const char *kRespected[] = {
    "세종대왕", "이순신", "안중근",     "김구",   "유관순", "윤봉길",      "정약용",
    "이황",     "이이",   "장영실",     "어머니", "아버지", "할머니",      "선생님",
    "슈바이처", "에디슨", "아인슈타인", "링컨",   "간디",   "테레사 수녀",
};
constexpr const char *kApartments[] = {
    "현대아파트", "삼성래미안", "주공아파트", "한신아파트", "대우아파트",
    "롯데캐슬",   "우성아파트", "쌍용아파트", "한양아파트", "벽산아파트",
};
constexpr const char *kMemoLines[] = {
    "고등학교 동창",
    "대학교 같은 과 선배",
    "회사 입사 동기, 기획팀",
    "매년 설날에 연하장 보내기",
    "생일 선물: 지난해 책 선물함",
    "동호회에서 만남 (등산 모임)",
    "급한 일은 핸드폰으로 연락",
    "집 전화는 저녁 7시 이후에만",
    "이사 예정 - 새 주소 확인할 것",
    "결혼식 참석함",
    "아이가 둘 (초등학생)",
    "거래처 담당자, 내선 1234",
    "전자메일 답장이 느림",
    "교회 성가대",
    "군대 동기",
    "이웃집, 반상회 총무",
    "빌린 책 돌려받기",
    "모임 회비 담당",
};
constexpr const char *kMailWords[] = {
    "sky",  "star", "happy", "love",  "hana", "dream", "blue", "sun",  "moon",  "tiger",  "angel",
    "cool", "nice", "smile", "green", "rain", "snow",  "wind", "rose", "jjang", "sarang", "kkum",
};
constexpr const char *kMailDomains[] = {
    "hanmail.net",  "naver.com",    "daum.net",     "nate.com",  "hotmail.com", "korea.com",
    "yahoo.co.kr",  "empal.com",    "chollian.net", "hitel.net", "netian.com",  "lycos.co.kr",
    "dreamwiz.com", "freechal.com", "unitel.co.kr", "gmail.com",
};
constexpr const char *kMobilePrefixes[] = {"010", "011", "016", "017", "018", "019"};

template <typename T, size_t N> const T &pickOf(const T (&list)[N], Rng &rng)
{
    return list[rng.below(static_cast<int>(N))];
}

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

QString digits(Rng &rng, int count)
{
    QString s;
    s.reserve(count);
    for (int i = 0; i < count; ++i)
        s += QLatin1Char(static_cast<char>('0' + rng.below(10)));
    return s;
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

const Province &provinceOf(const char *sido)
{
    for (const Province &p : kProvinces) {
        if (qstrcmp(p.shortName, sido) == 0)
            return p;
    }
    return kProvinces[0];
}

QString base36(std::uint64_t value)
{
    return QString::number(value, 36);
}

// A resident registration number of the time: birth date, a digit for the sex and century,
// six more digits, the last one the check digit.
QString residentNumber(const QDate &birth, bool male, Rng &rng)
{
    const int century = birth.year() >= 2000 ? (male ? 3 : 4) : (male ? 1 : 2);
    QString digitsOnly = twoDigits(birth.year() % 100) + twoDigits(birth.month()) + twoDigits(birth.day())
        + QString::number(century) + digits(rng, 5);
    static constexpr int kWeights[12] = {2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5};
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (digitsOnly.at(i).unicode() - '0') * kWeights[i];
    digitsOnly += QString::number((11 - sum % 11) % 10);
    return digitsOnly.left(6) + QLatin1Char('-') + digitsOnly.mid(6);
}

} // namespace

void WeightedList::add(const char *utf8, int weight)
{
    m_texts << QString::fromUtf8(utf8);
    m_upTo.push_back((m_upTo.empty() ? 0 : m_upTo.back()) + weight);
}

const QString &WeightedList::pick(Rng &rng) const
{
    const int x = rng.below(m_upTo.back());
    size_t i = 0;
    while (m_upTo[i] <= x)
        ++i;
    return m_texts.at(static_cast<qsizetype>(i));
}

PeopleGenerator::PeopleGenerator(std::uint64_t seed) : m_seed(seed)
{
    for (const Weighted &w : kSurnames)
        m_surnames.add(w.text, w.weight);
    for (const char *s : kMaleSyllables)
        m_maleSyllables << u8(s);
    for (const char *s : kFemaleSyllables)
        m_femaleSyllables << u8(s);
}

QString PeopleGenerator::absentName()
{
    // No surname begins with 없, and generated names have at most two given syllables.
    return QStringLiteral("없는사람");
}

Rng PeopleGenerator::rngFor(std::int64_t index) const
{
    Rng mix(m_seed ^ (static_cast<std::uint64_t>(index) * 0xD1B54A32D192ED03ull));
    return Rng(mix.next());
}

QString PeopleGenerator::name(Rng &rng, bool male) const
{
    const QStringList &syllables = male ? m_maleSyllables : m_femaleSyllables;
    QString n = m_surnames.pick(rng);
    n += syllables.at(rng.below(static_cast<int>(syllables.size())));
    if (!rng.percent(8)) // a few have a given name of one syllable
        n += syllables.at(rng.below(static_cast<int>(syllables.size())));
    return n;
}

store::PersonInput PeopleGenerator::input(std::int64_t index, QDateTime *savedAt) const
{
    Rng rng = rngFor(index);
    store::PersonInput in;

    const bool male = rng.percent(50);
    in.Name = name(rng, male);
    // The combo box always has an item chosen, but a file converted from elsewhere may not.
    in.Sex = rng.percent(1) ? QString() : u8(male ? "남자" : "여자");

    // Saved between 2000 and 2004; born 1925 to 1999.
    const QDateTime saved(QDate(2000, 1, 1).addDays(rng.below(5 * 365)),
                          QTime(rng.below(24), rng.below(60), rng.below(60)));
    *savedAt = saved;
    const QDate birth(rng.between(1925, 1999), rng.between(1, 12), rng.between(1, 28));
    int age = saved.date().year() - birth.year();
    if (saved.date() < birth.addYears(age))
        --age;
    in.Age = rng.percent(5) ? QString() : QString::number(age);
    in.Birth = rng.percent(10) ? store::kUntouchedBirth
                               : QStringLiteral("%1년%2월%3일")
                                     .arg(birth.year())
                                     .arg(twoDigits(birth.month()), twoDigits(birth.day()));
    in.Zumin = rng.percent(20) ? store::kUntouchedZumin : residentNumber(birth, male, rng);

    const TownRow &town = pickOf(kTowns, rng);
    const Province &province = provinceOf(town.sido);
    in.San = u8(town.sido) + QLatin1Char(' ') + u8(town.gu);
    in.ZipCode = rng.percent(15) ? store::kUntouchedZipCode : u8(town.zip);
    if (rng.percent(10)) {
        in.Address = QString(); // stored as "[빠짐]"
    } else {
        QString address = u8(province.fullName) + QLatin1Char(' ') + u8(town.gu) + QLatin1Char(' ')
            + u8(town.dong) + QLatin1Char(' ');
        if (rng.percent(45)) {
            address += u8(pickOf(kApartments, rng))
                + QStringLiteral(" %1동 %2호")
                      .arg(rng.between(101, 125))
                      .arg(rng.between(1, 25) * 100 + rng.between(1, 8));
        } else {
            address += QStringLiteral("%1-%2번지").arg(rng.between(1, 999)).arg(rng.between(1, 60));
        }
        in.Address = address;
    }

    const QString area = u8(province.areaCode);
    in.Phone = rng.percent(12)
        ? QString()
        : area + QLatin1Char('-') + digits(rng, area.size() == 2 ? 4 : 3) + QLatin1Char('-') + digits(rng, 4);
    if (rng.percent(15)) {
        in.HandPhone = QString();
    } else {
        const QString prefix = u8(pickOf(kMobilePrefixes, rng));
        in.HandPhone = prefix + QLatin1Char('-') + digits(rng, prefix == QLatin1String("010") ? 4 : 3)
            + QLatin1Char('-') + digits(rng, 4);
    }

    // The index keeps every address unique, as real ones are.
    const QString mailUser = u8(pickOf(kMailWords, rng)) + base36(static_cast<std::uint64_t>(index));
    in.Email = rng.percent(20) ? QString() : mailUser + QLatin1Char('@') + u8(pickOf(kMailDomains, rng));
    if (rng.percent(85)) {
        in.Url = QString();
    } else if (rng.percent(50)) {
        in.Url = QStringLiteral("http://www.%1.co.kr").arg(mailUser);
    } else {
        in.Url = QStringLiteral("http://home.%1/~%2").arg(u8(pickOf(kMailDomains, rng)), mailUser);
    }

    in.Job = rng.percent(10) ? QString() : u8(pickOf(kJobs, rng));
    in.NickName = rng.percent(40) ? QString() : u8(pickOf(kNickNames, rng));
    static constexpr const char *kBloodTypes[] = {"A", "A", "A", "O", "O", "O", "B", "B", "B", "AB"};
    in.BloodType = rng.percent(10) ? QString() : u8(pickOf(kBloodTypes, rng));
    in.Hobby = rng.percent(15) ? QString() : u8(pickOf(kHobbies, rng));
    in.Cars = u8(rng.percent(45) ? "있다" : "없다");
    in.ResPect = rng.percent(30) ? QString() : u8(pickOf(kRespected, rng));

    if (!rng.percent(40)) {
        QStringList lines;
        const int count = rng.between(1, 4);
        for (int i = 0; i < count; ++i)
            lines << u8(pickOf(kMemoLines, rng));
        in.Memo = lines.join(QLatin1Char('\n'));
    }
    return in;
}

store::PersonRecord PeopleGenerator::record(std::int64_t index) const
{
    QDateTime saved;
    const store::PersonInput in = input(index, &saved);
    return store::buildPersonRecord(in, saved).record;
}

} // namespace vexal::bench
