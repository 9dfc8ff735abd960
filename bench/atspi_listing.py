#!/usr/bin/python3
"""How long an accessibility client takes to list the main window, by the book's size.

    atspi_listing.py VEXAL SMALL_BOOK LARGE_BOOK [RUNS]

Starts a real desktop (Xvfb, openbox, a D-Bus session and the AT-SPI bus, as the desktop tests
do), starts the program on each book in turn and times what a screen reader or a test tool does
when it looks at a window: it walks the program's whole accessible tree, asking every object
for its name, role, state and children. The median of RUNS walks (5 by default) after one
untimed walk is compared with the small book's: what the window exposes must not grow with the
book (target: at most 1.5 x). Prints two rows in the form of bench/RESULTS.md.

Exits 77 with one line when the machine cannot bring up the desktop.
"""

import os
import shutil
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "desktop"))
import desktop_test as desk  # noqa: E402

RECORD_SIZE = 792


def people_in(book):
    return os.path.getsize(book) // RECORD_SIZE


def place_book(book, folder):
    """The book as the folder's Vexal.DBZ, without copying where a hard link will do."""
    target = os.path.join(folder, "Vexal.DBZ")
    try:
        os.link(book, target)
    except OSError:
        shutil.copyfile(book, target)


def walk_all(node):
    """Every object under `node`, each asked what a screen reader asks; the number seen."""
    seen = 0
    for current in desk.walk(node, limit=64):
        seen += 1
        try:
            current.name
            current.getRoleName()
            current.getState()
        except Exception:
            continue
    return seen


def measure(desktop, vexal, book, runs):
    folder = os.path.join(desktop.home, "book-%d" % people_in(book))
    os.mkdir(folder)
    place_book(book, folder)
    program = desk.start_program(desktop, vexal, folder)
    try:
        root = desk.app_root()
        objects = walk_all(root)  # untimed: the bridge makes its caches
        times = []
        for _ in range(runs):
            start = time.perf_counter()
            walk_all(root)
            times.append(time.perf_counter() - start)
        return statistics.median(times), objects
    finally:
        program.terminate()
        try:
            program.wait(timeout=10)
        except Exception:
            program.kill()
        shutil.rmtree(folder, ignore_errors=True)


def main(argv):
    if len(argv) not in (4, 5):
        print(__doc__)
        return 2
    vexal, small, large = os.path.abspath(argv[1]), argv[2], argv[3]
    runs = int(argv[4]) if len(argv) == 5 else 5
    try:
        with desk.Desktop(need_ime=False) as desktop:
            small_time, small_objects = measure(desktop, vexal, small, runs)
            large_time, large_objects = measure(desktop, vexal, large, runs)
    except desk.Skip as reason:
        print("SKIP accessibility listing: %s" % reason, flush=True)
        return desk.SKIP
    ratio = large_time / small_time
    verdict = "met" if ratio <= 1.5 else "**MISSED: ratio above 1.5**"
    row = "| AT-SPI listing of the main window (%d objects) | %s | %.0f ms | %.0f ms | the same for %s people | %.2f | ≤ 1.5 × floor | | | %s |"
    print(row % (small_objects, "{:,}".format(people_in(small)), small_time * 1000, small_time * 1000,
                 "{:,}".format(people_in(small)), 1.0, "floor"))
    print(row % (large_objects, "{:,}".format(people_in(large)), large_time * 1000, small_time * 1000,
                 "{:,}".format(people_in(small)), ratio, verdict))
    return 0 if ratio <= 1.5 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
