#!/usr/bin/env bash
# Checks that every fuzz target starts from seeds:
#
#   check_seeds.sh [fuzz folder [built targets folder]]
#
# The fuzz folder (tests/fuzz by default) holds CMakeLists.txt, whose
# velmara_fuzzer calls declare the targets, seed_folders.txt, which names
# each target's folder under seeds/, and those folders. Fails, naming the
# cause, when a declared target has no line, a target has two, a line names
# no declared target or an unusual folder name, or a named folder holds no
# non-empty file. With a built targets folder (build-fuzz/tests/fuzz), each
# fuzz_* program there must have a line too.
set -uo pipefail
dir=${1:-"$(dirname "$0")"}
built=${2:-}
list="$dir/seed_folders.txt"
status=0
problem() { echo "check_seeds: $*" >&2; status=1; }

[ -f "$dir/CMakeLists.txt" ] || { echo "check_seeds: no $dir/CMakeLists.txt" >&2; exit 1; }
[ -f "$list" ] || { echo "check_seeds: no $list" >&2; exit 1; }

declared=$(sed -n 's/^[[:space:]]*velmara_fuzzer([[:space:]]*\([A-Za-z0-9_]*\).*/\1/p' "$dir/CMakeLists.txt" | sort)
[ -n "$declared" ] || problem "$dir/CMakeLists.txt declares no target"
# Lines of the list without comments and blank lines: "target folder".
entries=$(sed 's/#.*//' "$list" | awk 'NF')

while read -r target; do
  [ -n "$target" ] || continue
  count=$(awk -v t="$target" '$1 == t' <<<"$entries" | wc -l)
  [ "$count" -ge 1 ] || problem "$target has no seed folder in $list"
  [ "$count" -le 1 ] || problem "$target has $count lines in $list"
done <<<"$declared"

while read -r target folder extra; do
  [ -n "$target" ] || continue
  grep -qx "$target" <<<"$declared" || problem "$list names $target, which $dir/CMakeLists.txt does not declare"
  if [ -n "${extra:-}" ] || ! [[ "${folder:-}" =~ ^[A-Za-z0-9_]+$ ]]; then
    problem "$list: '$target ${folder:-} ${extra:-}' is not a target and one folder name"
    continue
  fi
  seeds="$dir/seeds/$folder"
  if [ ! -d "$seeds" ]; then
    problem "$target: no folder $seeds"
  elif [ -z "$(find "$seeds" -maxdepth 1 -type f -size +0c -print -quit)" ]; then
    problem "$target: $seeds holds no non-empty file"
  fi
done <<<"$entries"

if [ -n "$built" ]; then
  found=0
  for program in "$built"/fuzz_*; do
    [ -f "$program" ] && [ -x "$program" ] || continue
    found=1
    name=$(basename "$program")
    awk -v t="$name" '$1 == t {f = 1} END {exit !f}' <<<"$entries" || problem "built $name has no seed folder in $list"
  done
  [ "$found" -eq 1 ] || problem "no fuzz_* program in $built"
fi
exit $status
