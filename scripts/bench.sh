#!/bin/sh
# Times the address book's operations on generated files of 10,000, 100,000 and 1,000,000
# people against the physical floor of each, prints the table and writes it with a description
# of the machine to bench/RESULTS.md.
#
#   sh scripts/bench.sh [--sizes 10000,100000] [--runs 7] [--dir /tmp/vexal-bench] [--seed 2000]
#
# It installs what the build needs when missing (scripts/install-deps.sh), builds a Release
# build of the two benchmark programs in build-bench/ (the benchmark is not part of the default
# build nor of the tests), and runs it. The generated files (792 MB for the million, and up to
# four times that while it runs) go to --dir, /tmp/vexal-bench by default; the generated
# address books are kept there for the next run (delete the folder to free the space). The postal code row needs ../shared/data/zipcode.csv beside the project and is
# left out without it. A full run takes some minutes.
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"

sh scripts/install-deps.sh

launcher=""
command -v ccache >/dev/null 2>&1 && launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
# shellcheck disable=SC2086
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXAL_BUILD_BENCH=ON \
  -DBUILD_TESTING=OFF $launcher >/dev/null
cmake --build build-bench --target vexal-bench vexal-bench-op vexal

zip=""
[ -f "$top/../shared/data/zipcode.csv" ] && zip="$(cd "$top/../shared/data" && pwd)/zipcode.csv"

dir="/tmp/vexal-bench"
prev=""
for a in "$@"; do
  [ "$prev" = "--dir" ] && dir="$a"
  prev="$a"
done

table="$(mktemp)"
load_before="$(cut -d ' ' -f 1 /proc/loadavg)"
trap 'rm -f "$table" "$top/bench/RESULTS.md.new"' EXIT
if [ -n "$zip" ]; then
  build-bench/bin/vexal-bench --zip "$zip" "$@" >"$table"
else
  build-bench/bin/vexal-bench "$@" >"$table"
fi
# What a screen reader's listing of the main window costs at the largest book against a book
# of 100 people (its first 100), on a desktop of its own; left out where none can be started.
largest="$(ls -S "$dir"/people-*-seed*.dbz 2>/dev/null | head -n 1)"
if [ -n "$largest" ] && [ -x /usr/bin/python3 ]; then
  head -c $((100 * 792)) "$largest" >"$dir/people-100.dbz"
  /usr/bin/python3 bench/atspi_listing.py build-bench/bin/vexal "$dir/people-100.dbz" "$largest" \
    | grep '^|' >>"$table" || true
  rm -f "$dir/people-100.dbz"
fi
cat "$table"
load_after="$(cut -d ' ' -f 1 /proc/loadavg)"
busy="$(awk -v a="$load_before" -v b="$load_after" -v n="$(nproc)" 'BEGIN { print ((a > n / 2 || b > n) ? "yes" : "no") }')"

# The machine, as far as it can be told without special rights.
cpu="$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
[ -n "$cpu" ] || cpu="$(uname -m)"
cores="$(nproc)"
memory="$(awk '/^MemTotal:/ { printf "%.1f GB", $2 / 1048576 }' /proc/meminfo)"
disk="unknown"
device="$(df -P "$dir" 2>/dev/null | awk 'NR == 2 { print $1 }')"
filesystem="$(df -PT "$dir" 2>/dev/null | awk 'NR == 2 { print $2 }')"
if [ -n "$device" ]; then
  name="$(basename "$device")"
  base="$(echo "$name" | sed 's/p\?[0-9]*$//')"
  rota=""
  for b in "$name" "$base"; do
    [ -z "$rota" ] && [ -r "/sys/block/$b/queue/rotational" ] && rota="$(cat "/sys/block/$b/queue/rotational")"
  done
  case "$name:$rota" in
    vd*) kind="virtual disk (virtio)" ;;
    xvd*) kind="virtual disk (Xen)" ;;
    *:0) kind="not rotating (SSD)" ;;
    *:1) kind="rotating" ;;
    *) kind="kind unknown" ;;
  esac
  disk="$device, $filesystem, $kind"
fi
virt=""
grep -q '^flags.* hypervisor' /proc/cpuinfo && virt="virtual machine"
container=""
command -v systemd-detect-virt >/dev/null 2>&1 && container="$(systemd-detect-virt --container 2>/dev/null || true)"
[ "$container" = "none" ] && container=""
[ -n "$container" ] && virt="${virt:+$virt, }$container container"

{
  echo "# Benchmark results"
  echo
  echo "The latest run of \`sh scripts/bench.sh${*:+ $*}\`, $(date -u '+%Y-%m-%d %H:%M UTC')."
  echo
  echo "## Machine"
  echo
  echo "- \`$(uname -a)\`"
  echo "- CPU: $cpu, $cores cores${virt:+ ($virt)}"
  echo "- Memory: $memory"
  echo "- Disk holding the files: $disk"
  if [ "$busy" = "yes" ]; then
    echo "- Other work was running on the machine during this run (load average $load_before before,"
    echo "  $load_after after, on $cores cores): the times are noisier than on an idle machine."
  fi
  echo
  echo "## Results"
  echo
  cat "$table"
  echo
  cat <<'EOF'
## How it is measured

- The address books are generated from a seed: Korean names by the frequency of the surnames,
  towns with their postal and area codes, mobile numbers, e-mail addresses, birthdays that
  agree with the age and the resident registration number, memos of a few lines; each record
  is built by the add dialog's rules (`buildPersonRecord`). A file of N people is the first N
  people of the larger ones.
- Every operation calls the core functions the windows call, with the same arguments: the
  start-up is `countRecords` and the first page (`readRecords`); the page jump is the read of
  the last page the selector offers; add and edit are `saveNewPerson` and `updatePerson` on
  the middle record, then the refresh (count and first page); delete is `deletePerson` on the
  middle record, then the first page; the sort is `sortRecords` over the whole file, then the
  first page; the quick search looks for a name nobody has (`quickSearch`); the find dialog
  looks for the e-mail address of the last person who has one (`findPerson`); the town search
  is the postal code dialog's scan for 역삼 with an empty code box, the listed rows decoded.
- Each run is a process of its own (`vexal-bench-op`), so that its peak memory (`ru_maxrss`)
  is its own; it includes the process's base of some 9 MB (Qt Core and the C++ library).
  The start-up is timed in a fresh process, as the program starts. Every other operation runs
  twice in its process and the second run is timed, as in a program that has run commands
  before: on this kind of machine the first use of fresh memory costs a page fault per 4 KiB,
  which for a buffer of a few hundred KiB is more than reading a small address book.
- Floors: reading the file once with a 128 KiB buffer, as `cat` does (fresh process for the
  start-up, second run otherwise); one `pread` of the page for the page jump; for the
  rewrites `cp` of the file, `sync` of the copy (a rewrite is flushed to disk before it
  replaces the file), and a rename over a file of the same size with the folder synced; for
  the sort that plus GNU `sort` (`LC_ALL=C`) of the names, one a line.
- Before the timed runs each operation and its floor run once untimed, so both find the file
  in the page cache; then operation and floor take turns, 7 times by default (three times as
  often for the reads, whose times jump between two levels on a shared machine). The ratio is
  the operation's median over the floor's median.
- The accessibility listing (`bench/atspi_listing.py`) brings up Xvfb, openbox and the AT-SPI
  bus, starts the program on the book and walks its whole accessible tree as a screen reader
  or a test tool does (name, role, state and children of every object): median of 5 walks
  after one untimed walk, against the same walk with a book of 100 people.
- Targets: rewrites and scans within 1.5 × their floor, the sort within 2 × its floor, a page
  change under 5 ms, peak memory under 64 MB. A row that misses one says so.
EOF
  # The sync rows come from their own run (bench/BenchSync.cpp): kept as they stand.
  if [ -f "$top/bench/RESULTS.md" ] && grep -q '^## CardDAV sync' "$top/bench/RESULTS.md"; then
    echo
    awk '/^## CardDAV sync/ { keep = 1 } keep' "$top/bench/RESULTS.md"
  fi
} >"$top/bench/RESULTS.md.new"
mv "$top/bench/RESULTS.md.new" "$top/bench/RESULTS.md"
echo "Written to bench/RESULTS.md"
