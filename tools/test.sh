#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UBSan and runs all tests
# (under a virtual X display when none is set), and again in a Release build;
# the fuzz targets run briefly. The Release build's data set comes first:
# its data generator is the quick one, and the other builds take its
# packages. The stages that do not wait for each other run side by side,
# and the time of each is printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
root=$(pwd -P)

# Without a session bus, SDL video start-up through D-Bus leaks in libdbus.
export DBUS_SESSION_BUS_ADDRESS="${DBUS_SESSION_BUS_ADDRESS:-disabled:}"
# GCC 12's __tls_get_addr interceptor can take a dynamic TLS block of the GL
# driver for an old glibc header and send LeakSanitizer's tracer through a
# wild pointer at exit; without the interceptor the leak check is steady.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$root/tests/support/lsan.supp:print_suppressions=0"
# A run that finds no test fails: a stage whose tests were all left out
# (not built, not found) has checked nothing.
run_ctest() { ctest --test-dir "$1" --output-on-failure --no-tests=error -j "$jobs" "${@:2}"; }

# Under CI a test that did not run (skipped, say, for want of a display)
# fails its stage, unless it is named here beside the builds where it may
# and why. The build, then the file that holds ctest's output.
check_skips() {
  [ -n "${CI:-}" ] || return 0
  local name unlisted=0
  while read -r name; do
    case "$1 $name" in
      # A display is always set here, and one could show a real box.
      *" MessageBox.WithoutAnyDisplayItWritesToStderrAndFails") ;;
      # The sanitizer's allocator holds freed blocks in its own quarantine.
      "build-asan Heap.FreedBlocksBetweenBlocksInUseLeaveTheResidentSetWhenReleased") ;;
      *)
        echo "== $name did not run in $1, and is not one of the tests that may skip"
        unlisted=1
        ;;
    esac
  done < <(sed -n '/^The following tests did not run:/,/^[^[:space:]]/s/^[[:space:]]*[0-9]* - \(.*\) ([^)]*)$/\1/p' "$2")
  return $unlisted
}

# Each stage's output goes to its own log, printed whole once it ends, and
# its time to the summary.
logs=$(mktemp -d)
summary="$logs/summary"
began=$SECONDS
# A stage runs in a shell of its own, this script started again for it
# alone, where the first failing command ends it: a function called as a
# condition, or from one as most stages are below, would run on past it,
# its background jobs too.
self="$root/tools/$(basename "$0")"
stage() {
  local name=$1 start=$SECONDS status=0 pid
  shift
  echo "== $name started"
  bash "$self" --commands "$@" >"$logs/$name.log" 2>&1 &
  pid=$!
  wait "$pid" || status=$?
  {
    echo "==== $name ($((SECONDS - start)) s, exit $status)"
    cat "$logs/$name.log"
  } >"$logs/$name.done"
  printf '%-16s %5d s  %s\n' "$name" $((SECONDS - start)) "$([ $status -eq 0 ] && echo ok || echo "FAILED ($status)")" >>"$summary"
  # The tests that failed are named again under the summary, where the end
  # of a long output still shows them.
  [ $status -eq 0 ] || sed -n '/^The following tests FAILED:/,/^[^[:space:]]/s/^[[:space:]]\+[0-9]\+ - /    /p' "$logs/$name.log" >>"$summary"
  echo "== $name ended after $((SECONDS - start)) s (exit $status)"
  return $status
}
show() { cat "$logs/$1.done"; }

xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$logs"
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  for n in 99 98 97 96 95; do
    if [ ! -e "/tmp/.X11-unix/X$n" ]; then
      # Without -noreset the server starts over whenever its last client
      # leaves, and a test that connects at that moment finds no display.
      Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
      xvfb=$!
      export DISPLAY=":$n"
      break
    fi
  done
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${DISPLAY#:}" ] && break; sleep 0.1; done
fi

# The Release build, the README's own (Release is the default), and its
# data set. The optimiser's warnings (-Wrestrict, -Warray-bounds at -O3)
# show only in an optimised build: the whole tree, tests and benchmarks
# included, builds warning-free in Release too. Its packages come first, on
# their own: the other builds take them.
release_data() {
  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
  cmake --build build-release -j "$jobs" --target ruvo_data
}
release_build() { cmake --build build-release -j "$jobs"; }
shared="-DVELMARA_DATA_PACKAGES=$root/build-release"

# Line tables are all the sanitisers' reports need of the debug
# information, and the build is the faster for leaving the rest out.
asan_build() {
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMARA_SANITIZE=ON "$shared" \
    -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1
  cmake --build build-asan -j "$jobs"
}

# Release's tests run too: without the sanitiser's quarantine freed memory
# comes back at once, so an object made where another was is seen as the
# player's build sees it.
release_tests() { checked_ctest build-release "$@"; }

# The tests of a build folder, then the check that each of them ran.
checked_ctest() {
  local out
  out="$logs/$(basename "$1")-tests.out"
  run_ctest "$@" 2>&1 | tee "$out"
  check_skips "$1" "$out"
}

# The unit tests under the sanitisers. Rarely, LeakSanitizer's own
# thread-stopping tracer crashes at a test's exit while the GL driver's
# threads wind down; the test itself passed. Only tests that failed that way
# are run once more: any other failure stands.
asan_tests() {
  local ctest_log="$logs/asan-tests.out" failed tracer
  if run_ctest build-asan "$@" 2>&1 | tee "$ctest_log"; then
    check_skips build-asan "$ctest_log"
    return
  fi
  failed=$(sed -n '/^The following tests FAILED:/,$p' "$ctest_log" | grep -cE '^[[:space:]]+[0-9]+ - ' || true)
  tracer=$(grep -c "LeakSanitizer has encountered a fatal error" "$ctest_log" || true)
  if [ "$failed" -gt 0 ] && [ "$tracer" -ge "$failed" ]; then
    echo "== LeakSanitizer's tracer crashed; running the failed tests again"
    run_ctest build-asan --rerun-failed
    check_skips build-asan "$ctest_log"
  else
    return 1
  fi
}

# The fuzz targets (only they are built) start from their folders of valid
# files, named in tests/fuzz/seed_folders.txt; a target without one stops
# the run. They run side by side, up to FUZZ_JOBS at once, each for its
# full time, with its own log beside it and a scratch corpus started from a
# copy of its seeds (the seeds themselves stay untouched); findings are
# written beside the target under its name.
fuzz_jobs=${FUZZ_JOBS:-$(((jobs + 1) / 2))}
fuzz_one() {
  local fuzzer=$1 scratch=$2 name folder corpus
  name=$(basename "$fuzzer")
  folder=$(sed 's/#.*//' tests/fuzz/seed_folders.txt | awk -v t="$name" '$1 == t {print $2}')
  corpus="$scratch/$name"
  mkdir -p "$corpus"
  cp "tests/fuzz/seeds/$folder"/* "$corpus/"
  if "$fuzzer" "$corpus" -max_total_time="${FUZZ_SECONDS:-20}" -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$fuzzer." >/dev/null 2>"$fuzzer.log"; then
    echo 0 >"$corpus.rc"
  else
    echo $? >"$corpus.rc"
  fi
}
fuzz() {
  if ! { [ -f tests/fuzz/CMakeLists.txt ] && grep -q velmara_fuzzer tests/fuzz/CMakeLists.txt; }; then
    echo "== no fuzz targets are declared"
    return 1
  fi
  # Lightly optimised, with line tables for the reports: the targets run
  # for seconds, and build sooner so.
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DVELMARA_FUZZ=ON -DVELMARA_TESTS=OFF
  cmake --build build-fuzz -j "$jobs" --target fuzzers
  bash tests/fuzz/check_seeds.sh tests/fuzz build-fuzz/tests/fuzz
  local scratch fuzzer name rc failed=0 pids=() fuzzers=()
  scratch=$(mktemp -d)
  running() {
    local n=0 pid
    for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && n=$((n + 1)); done
    echo "$n"
  }
  for fuzzer in build-fuzz/tests/fuzz/fuzz_*; do
    [ -f "$fuzzer" ] && [ -x "$fuzzer" ] || continue
    while [ "$(running)" -ge "$fuzz_jobs" ]; do sleep 0.5; done
    fuzz_one "$fuzzer" "$scratch" &
    pids+=("$!")
    fuzzers+=("$fuzzer")
  done
  for rc in "${pids[@]}"; do wait "$rc" || true; done
  if [ ${#fuzzers[@]} -eq 0 ]; then
    echo "== no fuzz target was built"
    return 1
  fi
  for fuzzer in "${fuzzers[@]}"; do
    name=$(basename "$fuzzer")
    echo "== $name"
    rc=$(cat "$scratch/$name.rc" 2>/dev/null || echo "no exit status")
    if [ "$rc" = 0 ]; then
      tail -n 3 "$fuzzer.log"
    else
      echo "== $name failed ($rc); the end of its log, $fuzzer.log:"
      tail -n 60 "$fuzzer.log"
      failed=1
    fi
  done
  rm -rf "$scratch"
  return $failed
}

# The sound layer and drivers, which share data with SDL's mixing callback
# and the sound thread, under ThreadSanitizer.
tsan() {
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMARA_TSAN=ON "$shared"
  cmake --build build-tsan -j "$jobs" --target test_platform_dsound test_engine_sound
  # Only those two programs are built here: ctest stands the others in as
  # "..._NOT_BUILT" tests, left out.
  TSAN_OPTIONS=halt_on_error=1 checked_ctest build-tsan -E '_NOT_BUILT$'
}

# The commands of one stage, in the shell stage() starts for them (its
# $logs is a folder of its own). "--stage NAME FUNCTION [ARGUMENTS]" runs a
# stage by itself as the run below calls it, and shows its log; FUNCTION is
# one of those above or one exported to the script.
case "${1:-}" in
  --commands)
    "${@:2}"
    exit 0
    ;;
  --stage)
    status=0
    stage "$2" "${@:3}" || status=$?
    show "$2"
    exit $status
    ;;
esac

# The fuzz targets and the sound tests under ThreadSanitizer need no
# packages: they start at once, beside the Release build's data set. Once
# the packages stand, the rest of the Release build (then its tests) and the
# sanitised build (then its tests, which close the output) go side by side.
stage fuzz fuzz &
fuzz_pid=$!
stage tsan tsan &
tsan_pid=$!
status=0
if stage release-data release_data; then
  (stage release-build release_build && stage release-tests release_tests) &
  release_pid=$!
  stage asan-build asan_build || status=1
  if [ $status -eq 0 ]; then
    stage asan-tests asan_tests || status=1
  fi
  wait "$release_pid" || status=1
else
  status=1
fi
wait "$fuzz_pid" || status=1
wait "$tsan_pid" || status=1
for name in release-data release-build fuzz tsan release-tests asan-build asan-tests; do
  [ -f "$logs/$name.done" ] && show "$name"
done
echo "==== stages (the whole run $((SECONDS - began)) s)"
cat "$summary"
exit $status
