#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into fuzz/corpus/<target>/.

The seeds are small files made here by hand, in the formats the program reads: DBZ files
(scrambled CP949 records of 792 bytes), settings files, colour texts, print templates, postal
code tables and their CSV lists, and lists of backups. Run it again after changing it; the
fuzzers add their own finds to the corpus folders they are given, not to these.
"""
import os
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")
SCRAMBLE = 0x7F

FIELDS = [("Name", 11), ("Phone", 21), ("Email", 51), ("San", 21), ("Job", 21), ("Url", 61),
          ("Zumin", 16), ("Hobby", 41), ("Address", 101), ("Cars", 11), ("Age", 4),
          ("HandPhone", 21), ("Sex", 11), ("NickName", 21), ("Birth", 16), ("BloodType", 3),
          ("ZipCode", 9), ("ResPect", 11), ("Memo", 301), ("Date", 40)]
assert sum(size for _, size in FIELDS) == 792


def cp(text):
    return text.encode("cp949")


def record(**values):
    """One stored person: every field scrambled, NUL-terminated, zeros behind."""
    out = b""
    for name, size in FIELDS:
        plain = values.get(name, b"")
        if isinstance(plain, str):
            plain = cp(plain)
        raw = bytes(b ^ SCRAMBLE for b in plain) + b"\0"
        assert len(raw) <= size, name
        out += raw + b"\0" * (size - len(raw))
    return out


def raw_record(**fields):
    """A record whose fields are given as they lie in the file (for broken records)."""
    out = b""
    for name, size in FIELDS:
        raw = fields.get(name, b"\0")
        out += (raw + b"\0" * size)[:size]
    return out


def person(name, memo="", **more):
    values = dict(Name=name, Phone="02-555-1234", Email="[없음]", San="서울", Job="회사원",
                  Url="[없음]", Zumin="000000-0000000", Hobby="[빠짐]", Address="[빠짐]",
                  Cars="없다", Age="30", HandPhone="[없음]", Sex="남자", NickName="[없음]",
                  Birth="    년  월  일", BloodType="?", ZipCode="000-000", ResPect="[빠짐]",
                  Memo=memo, Date="2000년 8월 5일 14시 3분 9초 ")
    values.update(more)
    return record(**values)


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def dbz_seeds():
    one = person("홍길동", memo="첫 줄\r\n둘째 줄\r\n", Email="hong@example.org",
                 Hobby="바둑", Address="서울 강남구 역삼동 123-4 가나빌딩 5층")
    three = (one + person("김철수", Sex="남자", BloodType="O")
             + person("이영희", Sex="여자", Zumin="      -       ", Url="http://example.org/~lee"))
    broken = (
        raw_record(Name=b"\x37\x10\x2b" * 4)                           # Name without its NUL
        + person("")                                                   # empty name
        + record(Name=b"\x81", Memo=b"\x01\x02\tTAB")                  # half a character, controls
        + raw_record(Name=bytes([SCRAMBLE ^ 0x41, SCRAMBLE]))          # a scrambled NUL
    )
    for target in ("dbz_read", "dbz_check"):
        write(target, "empty.dbz", b"")
        write(target, "one.dbz", one)
        write(target, "three.dbz", three)
        write(target, "three-truncated.dbz", three[:792 * 2 + 16])
        write(target, "piece-only.dbz", one[:100])
        write(target, "broken-fields.dbz", broken)
        write(target, "all-zero.dbz", b"\0" * 792)
        write(target, "all-ff.dbz", b"\xff" * 792)


def ini_seeds():
    setup = ("[SETUP]\nDataNum=0x1E\nFileName=Vexal\nFPos=1\nDetail=0\nName=쿠벨\nSound=2\n"
             "ProcessWindow=yes\nListView=3\nHTML=기본.html\n"
             "[FORM]\nLEFT=-20\nTOP=$40\n[USER]\nBorderColor=clRed\nColorFlat=16711680\n")
    write("ini_read", "lf-cp949.ini", b"SETUP\nDataNum\n" + cp(setup))
    write("ini_read", "crlf-cp949.ini", b"SETUP\nName\n" + cp(setup.replace("\n", "\r\n")))
    write("ini_read", "bom-utf8.ini", b"USER\nBorderColor\n\xef\xbb\xbf" + setup.encode("utf-8"))
    write("ini_read", "no-final-newline.ini", b"FORM\nTOP\n" + cp("[FORM]\r\nLEFT=130\r\nTOP=70"))
    write("ini_read", "duplicates.ini",
          b"setup\nfilename\n" + cp("; comment\n# another\nstray=before\n[SETUP]\n  FileName = First  \n"
                                    "FileName=Second\n[odd\n=novalue\n[SETUP]\nFileName=Third\n"
                                    "[USER]\nBorderColor=green\n"))
    write("ini_read", "empty-values.ini", b"SETUP\nName\n" + cp("[SETUP]\nName=\nHTML=\n[USER]\nColorFlat=\n"))
    write("ini_read", "password.ini",
          b"PROGMAN\nSECRET\n" + cp("[PROGMAN]\r\nSECRET=1\r\nSECRETPASSWORD=\x12\x34plain\r\n"
                                    "[SETUP]\r\nName=쿠벨\r\n"))
    write("ini_read", "not-cp949.ini", b"SETUP\nName\n[SETUP]\nName=\x81\x20\xff\xfe\nDataNum=99999999999\n")
    write("ini_read", "empty.ini", b"\n\n")


def color_seeds():
    for i, text in enumerate(["clRed", "CLRED", "clrEd", "$FF", "0xff", "255", "16711680",
                              "clBtnFace", "clNone", "green", "-1", " -2147483643", "0x007ACB69",
                              "x1F", "X1f", "", "4294967296", "+0X00D0F0F0", "$FFFFFFFF",
                              "-$80000000", "2147483648", "-2147483648", "0x", "$", "0x1FFFFFFF",
                              " \t5", "5 ", "빨강"]):
        write("color_text", "%02d.txt" % i, cp(text))
    write("color_text", "value-bytes.bin", b"\x69\xcb\x7a\x00")
    write("color_text", "system-color.bin", b"\x05\x00\x00\x80")


def template_seeds():
    tags = "".join("<!--%%%s-->" % name for name, _ in FIELDS)
    page = ("<html><head><meta charset=\"euc-kr\"><title><!--%Name--></title></head>\r\n"
            "<body><table><tr><td><!--%Name--></td><td><!--%Phone--></td></tr>\r\n"
            "<tr><td><!--%Memo--></td></tr></table>\r\n<p>주소: <!--%Address--> (<!--%ZipCode-->)</p>\r\n"
            "</body></html>")
    write("template_fill", "page.html", cp(page))
    write("template_fill", "twice-on-a-line.html", cp("<td><!--%Name--></td><td><!--%Name--></td>\n"))
    write("template_fill", "long-line.html",
          cp("x" * 94 + "<!--%Phone-->" + "y" * 13 + "\n" + "z" * 9 + "<!--%Phone-->" + "w" * 98 + "\n"))
    write("template_fill", "wrong-case.html", cp("<!--%name--> <!--%NAME--> <!-- %Name-->\r\n"))
    write("template_fill", "lf-no-last-end.html", cp("a\nb\n<!--%Date-->"))
    write("template_fill", "all-tags.html", cp(tags + "\n" + tags.replace("--><", "-->\n<")))
    write("template_fill", "no-tags.html", cp("<p>태그 없음</p>\r\n\n\r\r\n"))
    write("template_fill", "with-record.bin",
          person("<b>홍</b>", memo="<script>alert(1)</script>\r\n", Email="a&b@example.org",
                 Url="http://example.org/?a=1&b=\"2\"") + cp(page))
    write("template_fill", "raw-record.bin", raw_record(Name=b"\x41" * 11, Memo=b"<" * 301) + cp(tags))


def zip_row(code, sido, gu, dong, bunji=""):
    out = b""
    for value, size in ((code, 8), (sido, 5), (gu, 14), (dong, 44), (bunji, 18)):
        raw = cp(value) + b"\0"
        assert len(raw) <= size, value
        out += raw + b"\0" * (size - len(raw))
    return out


def zipcode_seeds():
    table = (zip_row("135-080", "서울", "강남구", "역삼동", "")
             + zip_row("135-081", "서울", "강남구", "역삼1동", "")
             + zip_row("135-080", "서울", "강남구", "역삼2동", "100-200")
             + zip_row("411-800", "경기", "고양시", "장항동", "")
             + zip_row("999-999", "XX", "Abc", "ABC Town", "1"))
    write("zipcode_read", "code.bin", cp("135-080\n\n") + table)
    write("zipcode_read", "town.bin", cp("   -   \n역삼\n") + table)
    write("zipcode_read", "both.bin", cp("135-080\n역삼\n") + table)
    write("zipcode_read", "partial-code.bin", cp("135-   \n\n") + table)
    write("zipcode_read", "latin-case.bin", cp("   -   \nabc\n") + table)
    write("zipcode_read", "blank.bin", cp("   -   \n\n") + table)
    write("zipcode_read", "truncated.bin", cp("411-800\n장\n") + table[:89 * 3 + 40])
    write("zipcode_read", "no-nul.bin", cp("   -   \nA\n") + b"A" * 89 * 2)

    header = "SEQ,ZIPCODE,SIDO,GUGUN,DONG,BUNJI\r\n"
    rows = ("1,135-080,서울,강남구,역삼동,\r\n"
            "2,411-800,경기,고양시 일산동구,장항동,\r\n"
            "3,\"135-081\",\"서울\",\"강남구\",\"역삼1동\",\"1 \"\"가\"\"\"\r\n")
    write("zipcode_csv", "header-crlf.csv", cp(header + rows))
    write("zipcode_csv", "lf-no-header.csv", cp(rows.replace("\r\n", "\n")))
    write("zipcode_csv", "bad-rows.csv",
          cp(header + "1,1350-80,서울,강남구,역삼동,\n2,135-080,서울\n3,\"135-080,서울,강남구,역삼동,\n\n"
             "4,135-080,서울,강남구,역삼동,\n"))
    write("zipcode_csv", "only-bad.csv", cp("x\n,,,,,\n"))
    write("zipcode_csv", "long-values.csv",
          cp("1,135-080,서울특별시," + "가" * 20 + "," + "동" * 30 + "," + "1 2 3 4 5 6 7 8 9 10\n"))


def backup_seeds():
    write("backup_list", "crlf.dbt", b"2000825.DBX\r\n20001231.DBX\r\n")
    write("backup_list", "traversal.dbt",
          cp("..\\VEXAL.DBZ\r\n../outside.DBX\r\n/etc/passwd\r\nBackUp/2000825.DBX\r\n..\r\n.\r\n"
             "2001\r\n2001/2001101.DBX\r\n\r\n"))
    write("backup_list", "case-and-missing.dbt", b"2000825.dbx\n2000826.DBX\nBACKUP.DBT\n")
    write("backup_list", "no-final-break.dbt", b"2000825.DBX\r\n20001231.DBX")
    write("backup_list", "cr-only.dbt", b"2000825.DBX\r20001231.DBX\r")
    write("backup_list", "cp949-and-controls.dbt", cp("백업.DBX\r\n") + b"\x81\r\n2000825.DBX\x7f\r\n\t\r\n")
    write("backup_list", "empty.dbt", b"")


if __name__ == "__main__":
    if os.path.isdir(CORPUS):
        shutil.rmtree(CORPUS)
    dbz_seeds()
    ini_seeds()
    color_seeds()
    template_seeds()
    zipcode_seeds()
    backup_seeds()
    for target in sorted(os.listdir(CORPUS)):
        print(target, len(os.listdir(os.path.join(CORPUS, target))))
