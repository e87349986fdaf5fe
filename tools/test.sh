#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UBSan and runs all tests
# (under a virtual X display when none is set), and again in a Release build;
# the fuzz targets run briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMARA_SANITIZE=ON
cmake --build build-asan -j "$jobs"

# Without a session bus, SDL video start-up through D-Bus leaks in libdbus.
export DBUS_SESSION_BUS_ADDRESS="${DBUS_SESSION_BUS_ADDRESS:-disabled:}"
# GCC 12's __tls_get_addr interceptor can take a dynamic TLS block of the GL
# driver for an old glibc header and send LeakSanitizer's tracer through a
# wild pointer at exit; without the interceptor the leak check is steady.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_ctest() { ctest --test-dir "$1" --output-on-failure -j "$jobs" "${@:2}"; }

xvfb=""
if [ -z "${DISPLAY:-}" ]; then
  for n in 99 98 97 96 95; do
    if [ ! -e "/tmp/.X11-unix/X$n" ]; then
      Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
      xvfb=$!
      export DISPLAY=":$n"
      break
    fi
  done
  trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true' EXIT
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${DISPLAY#:}" ] && break; sleep 0.1; done
fi

if [ -f tests/fuzz/CMakeLists.txt ] && grep -q velmara_fuzzer tests/fuzz/CMakeLists.txt; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELMARA_FUZZ=ON -DVELMARA_TESTS=OFF
  cmake --build build-fuzz -j "$jobs"
  # Every target starts from its folder of valid files, named in
  # tests/fuzz/seed_folders.txt; a target without one stops the run here.
  bash tests/fuzz/check_seeds.sh tests/fuzz build-fuzz/tests/fuzz
  # The targets run side by side, up to FUZZ_JOBS (one a core) at once, each
  # for its full time, with its own log beside it and a scratch corpus
  # started from a copy of its seeds (the seeds themselves stay untouched);
  # findings are written beside the target under its name.
  fuzz_scratch=$(mktemp -d)
  fuzz_one() {
    local fuzzer=$1 name folder corpus
    name=$(basename "$fuzzer")
    folder=$(sed 's/#.*//' tests/fuzz/seed_folders.txt | awk -v t="$name" '$1 == t {print $2}')
    corpus="$fuzz_scratch/$name"
    mkdir -p "$corpus"
    cp "tests/fuzz/seeds/$folder"/* "$corpus/"
    if "$fuzzer" "$corpus" -max_total_time="${FUZZ_SECONDS:-20}" -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$fuzzer." >/dev/null 2>"$fuzzer.log"; then
      echo 0 >"$corpus.rc"
    else
      echo $? >"$corpus.rc"
    fi
  }
  # Only the targets' own processes are counted and waited for: the virtual
  # display started above is a background job of this shell too, and never
  # ends on its own.
  fuzzers=()
  fuzz_pids=()
  fuzz_running() {
    local n=0 pid
    for pid in "${fuzz_pids[@]}"; do kill -0 "$pid" 2>/dev/null && n=$((n + 1)); done
    echo "$n"
  }
  for fuzzer in build-fuzz/tests/fuzz/fuzz_*; do
    [ -f "$fuzzer" ] && [ -x "$fuzzer" ] || continue
    while [ "$(fuzz_running)" -ge "${FUZZ_JOBS:-$jobs}" ]; do sleep 0.5; done
    fuzz_one "$fuzzer" &
    fuzz_pids+=("$!")
    fuzzers+=("$fuzzer")
  done
  for pid in "${fuzz_pids[@]}"; do wait "$pid" || true; done
  fuzz_failed=0
  for fuzzer in "${fuzzers[@]}"; do
    name=$(basename "$fuzzer")
    echo "== $name"
    rc=$(cat "$fuzz_scratch/$name.rc" 2>/dev/null || echo "no exit status")
    if [ "$rc" = 0 ]; then
      tail -n 3 "$fuzzer.log"
    else
      echo "== $name failed ($rc); the end of its log, $fuzzer.log:"
      tail -n 60 "$fuzzer.log"
      fuzz_failed=1
    fi
  done
  rm -rf "$fuzz_scratch"
  [ "$fuzz_failed" -eq 0 ] || exit 1
fi
# The optimiser's warnings (-Wrestrict, -Warray-bounds at -O3) show only in an
# optimised build: the whole tree, tests and benchmarks included, builds
# warning-free in Release too.
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build-release -j "$jobs"
# Its tests run too: without the sanitiser's quarantine freed memory comes
# back at once, so an object made where another was is seen as the player's
# build sees it.
run_ctest build-release
# The game as the README builds it, in the default configuration (its own
# optimiser warnings differ from Release's).
cmake -S . -B build-default -G Ninja -DVELMARA_TESTS=OFF
cmake --build build-default -j "$jobs" --target ruvo

# The sound layer and drivers share data with SDL's mixing callback and the
# sound thread: those tests run under ThreadSanitizer too.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMARA_TSAN=ON
cmake --build build-tsan -j "$jobs" --target test_platform_dsound test_engine_sound
for program in test_platform_dsound test_engine_sound; do
  TSAN_OPTIONS=halt_on_error=1 "build-tsan/tests/$program" --gtest_brief=1
done

# The unit tests run last, so their summary closes the output. Rarely,
# LeakSanitizer's own thread-stopping tracer crashes at a test's exit while
# the GL driver's threads wind down; the test itself passed. Only tests that
# failed that way are run once more: any other failure stands.
ctest_log=$(mktemp)
if ! run_ctest build-asan 2>&1 | tee "$ctest_log"; then
  failed=$(sed -n '/^The following tests FAILED:/,$p' "$ctest_log" | grep -cE '^[[:space:]]+[0-9]+ - ' || true)
  tracer=$(grep -c "LeakSanitizer has encountered a fatal error" "$ctest_log" || true)
  rm -f "$ctest_log"
  if [ "$failed" -gt 0 ] && [ "$tracer" -ge "$failed" ]; then
    echo "== LeakSanitizer's tracer crashed; running the failed tests again"
    run_ctest build-asan --rerun-failed
  else
    exit 1
  fi
fi
rm -f "$ctest_log"
