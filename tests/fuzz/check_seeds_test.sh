#!/usr/bin/env bash
# Runs check_seeds.sh over scratch copies of tests/fuzz, each damaged in
# one way, and fails unless it passes the intact copy and fails every
# damaged one.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# A fresh copy of the fuzz folder's list, declarations and seeds.
fresh() {
  rm -rf "$scratch/fuzz"
  mkdir -p "$scratch/fuzz"
  cp "$here/CMakeLists.txt" "$here/seed_folders.txt" "$scratch/fuzz/"
  cp -r "$here/seeds" "$scratch/fuzz/"
}
expect() {
  local want=$1 what=$2
  shift 2
  if bash "$here/check_seeds.sh" "$@" >/dev/null 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$want" ]; then
    echo "FAILED: $what: check_seeds.sh should $want but did $got"
    failures=$((failures + 1))
  else
    echo "ok: $what"
  fi
}

fresh
expect pass "the tree as it is" "$scratch/fuzz"

fresh
echo 'velmara_fuzzer(fuzz_unseeded SOURCES fuzz_unseeded.cpp DEPS engine_core)' >>"$scratch/fuzz/CMakeLists.txt"
expect fail "a declared target without a line" "$scratch/fuzz"

fresh
sed -i '/^fuzz_jpeg[[:space:]]/d' "$scratch/fuzz/seed_folders.txt"
expect fail "a line taken out" "$scratch/fuzz"

fresh
echo 'fuzz_jpeg jpeg' >>"$scratch/fuzz/seed_folders.txt"
expect fail "a target with two lines" "$scratch/fuzz"

fresh
sed -i 's/^fuzz_jpeg[[:space:]].*/fuzz_jpeg jpeg/' "$scratch/fuzz/seed_folders.txt"
expect fail "a folder that does not exist (the name derived from the target)" "$scratch/fuzz"

fresh
rm -f "$scratch/fuzz/seeds/tga/"*
expect fail "an empty folder" "$scratch/fuzz"

fresh
for f in "$scratch/fuzz/seeds/png/"*; do : >"$f"; done
expect fail "a folder of empty files only" "$scratch/fuzz"

fresh
echo 'fuzz_gone texts' >>"$scratch/fuzz/seed_folders.txt"
expect fail "a line naming no declared target" "$scratch/fuzz"

fresh
echo 'fuzz_texts ../seeds' >>"$scratch/fuzz/seed_folders.txt"
sed -i '/^fuzz_texts[[:space:]]*texts$/d' "$scratch/fuzz/seed_folders.txt"
expect fail "a folder name that is a path" "$scratch/fuzz"

fresh
mkdir -p "$scratch/built"
for t in $(sed 's/#.*//' "$scratch/fuzz/seed_folders.txt" | awk 'NF {print $1}'); do
  printf '#!/bin/sh\n' >"$scratch/built/$t"
  chmod +x "$scratch/built/$t"
done
: >"$scratch/built/fuzz_texts.log"
expect pass "built programs that all have lines, and their logs" "$scratch/fuzz" "$scratch/built"
printf '#!/bin/sh\n' >"$scratch/built/fuzz_stray"
chmod +x "$scratch/built/fuzz_stray"
expect fail "a built program without a line" "$scratch/fuzz" "$scratch/built"

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
echo "all cases as expected"
