#!/bin/sh
# Installs what is missing, builds, checks the house style of every C++ file (clang-format), and
# runs every test through CTest; then builds the tests a second time with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan/) and runs them again there. Any failure, and any sanitizer report, fails the command.
#
#   VEXAL_SKIP_SANITIZE=1  only the first pass (a quick local run)
set -eu
cd "$(dirname "$0")/.."
top="$(pwd)"
sh scripts/install-deps.sh
sh scripts/build.sh
cmake --build build --target check-format
export QT_QPA_PLATFORM=offscreen
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
ctest --test-dir build --output-on-failure -j2 --timeout 900

[ "${VEXAL_SKIP_SANITIZE:-0}" = 1 ] && exit 0

# ---- the same tests under the sanitizers ------------------------------------------------------
# A report aborts the program, so the test fails. Leaks are reported at exit; no leak is
# suppressed except in the print window's tests (below). The settings are exported before the
# build, since discovering the GoogleTest cases runs the test programs.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export LSAN_OPTIONS="suppressions=$top/fuzz/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

launcher=""
if command -v ccache >/dev/null 2>&1; then
  launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
  CCACHE_BASEDIR="$top"
  CCACHE_NOHASHDIR=1
  export CCACHE_BASEDIR CCACHE_NOHASHDIR
fi
# -O1 with line tables: quick to build, fast enough to run, readable reports.
# shellcheck disable=SC2086
cmake -S . -B build-asan -G Ninja -DVEXAL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
  "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" $launcher >/dev/null
cmake --build build-asan

# Two groups run apart, each with one setting changed for a reason outside the program; every
# other check stays on for them (see fuzz/sanitizers/README.md):
# - the print window embeds Chromium (Qt WebEngine), whose own code deletes some objects
#   through a pointer of another size: AddressSanitizer's new/delete size check would stop it
#   when the first page is closed; and Chromium keeps objects until the process ends: these
#   tests alone use lsan-webengine.supp, with short allocation stacks so that the suppressions
#   match only what the library allocated itself (browser_callback_leak checks that a leak in
#   a browser callback is still reported), and the log lists the suppressions that matched;
# - the safety tests that run a writer under strace: LeakSanitizer cannot work under ptrace.
# The desktop tests (tests/desktop) drive the program through a real X server, window manager
# and input method; they ran in the first pass and are left out here.
webengine='^(tst_printwindow|browser_callback_leak)$'
traced='UnderStrace'
desktop='^desktop_'
failed=0
ctest --test-dir build-asan --output-on-failure -j2 --timeout 900 -E "$webengine|$traced|$desktop" || failed=1
ASAN_OPTIONS="$ASAN_OPTIONS:new_delete_type_mismatch=0:malloc_context_size=3" \
  LSAN_OPTIONS="suppressions=$top/fuzz/sanitizers/lsan-webengine.supp:print_suppressions=1" \
  ctest --test-dir build-asan -V --timeout 900 -R "$webengine" || failed=1
ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" \
  ctest --test-dir build-asan --output-on-failure -j2 --timeout 900 -R "$traced" || failed=1
exit "$failed"
