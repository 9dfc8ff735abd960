#!/bin/sh
# Builds the fuzz targets with clang and libFuzzer (build-fuzz/) and runs each for a bounded
# time, failing when any of them finds a crash, a hang, a sanitizer report or a broken check.
#
#   scripts/fuzz.sh [SECONDS [TARGET...]]    SECONDS per target, 60 unless given
#
# Each target starts from its seed corpus (fuzz/corpus/<target>/) and the inputs of faults
# found before (fuzz/regressions/<target>/); what it learns goes to build-fuzz/corpus/<target>/,
# never into the repository. A failing input is left in build-fuzz/artifacts/<target>/: once
# the fault is understood, copy it into fuzz/regressions/<target>/ so the ordinary test build
# replays it from then on.
set -eu
cd "$(dirname "$0")/.."
top="$(pwd)"
seconds="${1:-60}"
[ "$#" -gt 0 ] && shift
case "$seconds" in
  ''|*[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS [TARGET...]]" >&2; exit 2 ;;
esac

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz.sh: needs clang (Debian: apt-get install clang)" >&2
  exit 2
fi
launcher=""
if command -v ccache >/dev/null 2>&1; then
  launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
fi
# shellcheck disable=SC2086
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVEXAL_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo $launcher >/dev/null
cmake --build build-fuzz --target fuzz-all

if [ "$#" -gt 0 ]; then
  targets="$*"
else
  targets=""
  for program in build-fuzz/bin/fuzz/fuzz-*; do
    targets="$targets ${program##*/fuzz-}"
  done
fi

# The targets' scratch files: in memory when possible, removed at the end.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  scratch="$(mktemp -d /dev/shm/vexal-fuzz-run.XXXXXX)"
else
  scratch="$(mktemp -d)"
fi
trap 'rm -rf "$scratch"' EXIT INT TERM
export VEXAL_FUZZ_TMPDIR="$scratch"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$top/fuzz/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

failed=""
for target in $targets; do
  program="build-fuzz/bin/fuzz/fuzz-$target"
  if [ ! -x "$program" ]; then
    echo "fuzz.sh: no target $target" >&2
    failed="$failed $target"
    continue
  fi
  work="build-fuzz/corpus/$target"
  artifacts="build-fuzz/artifacts/$target"
  mkdir -p "$work" "$artifacts"
  set -- "$work" "fuzz/corpus/$target"
  [ -d "fuzz/regressions/$target" ] && set -- "$@" "fuzz/regressions/$target"
  echo "== $target: $seconds s"
  # -timeout: one input taking longer is a hang; -max_len: room for a few records and a
  # template; the dictionary of each target's corpus is found by the fuzzer itself.
  if "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
       -print_final_stats=1 -artifact_prefix="$artifacts/" "$@" >"build-fuzz/$target.log" 2>&1; then
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "build-fuzz/$target.log" || true
  else
    echo "fuzz.sh: $target FAILED; the log is build-fuzz/$target.log, the input in $artifacts/" >&2
    grep -E 'ERROR|check failed|SUMMARY|Test unit written' "build-fuzz/$target.log" | head -20 >&2 || true
    failed="$failed $target"
  fi
done

if [ -n "$failed" ]; then
  echo "fuzz.sh: failed:$failed" >&2
  exit 1
fi
echo "fuzz.sh: no faults found"
