"""vexal-dbz birthdays --ics, read back by a real calendar reader (Debian's python3-icalendar):
every person the list shows has events in the file, all-day; a solar birthday repeats yearly,
a lunar one is twenty events, one a year, each on a solar date its lunar date can fall on.

Usage: birthday_calendar_test.py VEXAL_DBZ
"""
import csv
import datetime
import io
import subprocess
import sys
import tempfile
from pathlib import Path

import icalendar

PEOPLE = [
    ["Name=설날생", "Birth=1950년01월01일", "Lunar=음력"],
    ["Name=윤달생", "Birth=1960년02월10일", "Lunar=윤달"],
    ["Name=양력생", "Birth=1990년03월05일"],
    ["Name=윤년생", "Birth=2000년02월29일"],
    ["Name=빈생일"],
    ["Name=없는날", "Birth=2023년02월30일"],
]


def run(tool, *args):
    done = subprocess.run([tool, *args], capture_output=True, check=False)
    if done.returncode != 0:
        sys.exit(f"vexal-dbz {' '.join(args)} failed: {done.stderr.decode()}")
    return done


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        book = str(Path(folder) / "Vexal.DBZ")
        ics = str(Path(folder) / "birthdays.ics")
        for person in PEOPLE:
            run(tool, "add", book, *person)
        listed = run(tool, "birthdays", book, "--days", "366", "--ics", ics)
        rows = list(csv.DictReader(io.StringIO(listed.stdout.decode())))
        names = {row["Name"] for row in rows}
        assert names == {"설날생", "윤달생", "양력생", "윤년생"}, names
        assert "2명" in listed.stderr.decode(), listed.stderr

        calendar = icalendar.Calendar.from_ical(Path(ics).read_bytes())
        assert str(calendar["VERSION"]) == "2.0"
        events = {}
        for event in calendar.walk("VEVENT"):
            summary = str(event["SUMMARY"])
            events.setdefault(summary.split(" ")[0], []).append(event)
            start = event["DTSTART"].dt
            assert type(start) is datetime.date, (summary, start)  # all-day
            assert event["DTEND"].dt == start + datetime.timedelta(days=1)
        assert set(events) == names, set(events)

        for name in ("양력생", "윤년생"):
            (event,) = events[name]
            assert event["RRULE"]["FREQ"] == ["YEARLY"], event["RRULE"]
        assert events["양력생"][0]["DTSTART"].dt == datetime.date(1990, 3, 5)
        assert events["윤년생"][0]["RRULE"]["BYMONTHDAY"] == [-1]

        for name in ("설날생", "윤달생"):
            years = sorted(e["DTSTART"].dt.year for e in events[name])
            assert len(years) == 20 and years == list(range(years[0], years[0] + 20)), years
            assert len({str(e["UID"]) for e in events[name]}) == 20
            assert all("RRULE" not in e for e in events[name])
        # 설날 falls between 21 January and 20 February.
        for event in events["설날생"]:
            day = event["DTSTART"].dt
            assert datetime.date(day.year, 1, 21) <= day <= datetime.date(day.year, 2, 20), day
        assert "(음력 윤2월 10일)" in str(events["윤달생"][0]["SUMMARY"])
        # The rows the list shows are on the calendar's dates.
        for row in rows:
            day = datetime.date.fromisoformat(row["Date"])
            starts = {e["DTSTART"].dt for e in events[row["Name"]]}
            if row["Lunar"]:
                assert day in starts, (row, starts)
    print("ok")


if __name__ == "__main__":
    main()
