#!/usr/bin/env bash
# Checks that tools/packages.txt is complete for the given build folders:
# every system header their objects were compiled from (ninja's dependency
# log) and every library, start file and runtime their programs link (the
# link lines, as the compiler driver expands them) must come from a package
# that the list installs, or from one of those packages' dependencies.
# So must the compilers and build tools that the build folders name. The
# data files the build reads by path, found by CMake (the soundfont), must
# come from a package that the list names itself: another package's
# dependency may be met by a different package on a fresh machine. A file
# that no such package owns fails the check with its package's name.
# Usage: tools/check-deps.sh <build folder>...
# CHECK_DEPS_LIST names another list file to check against, so that CI can
# see the check fail with the name of a package taken off a copy of the list.
set -euo pipefail
set -f
root=$(cd "$(dirname "$0")/.." && pwd -P)
[ $# -gt 0 ] || { echo "usage: $0 <build folder>..." >&2; exit 2; }
list=${CHECK_DEPS_LIST:-$root/tools/packages.txt}
[ -f "$list" ] || { echo "$list: no such package list" >&2; exit 2; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
: > "$scratch/dummy.o"

# The linker's own search folders, for -l names no -L folder holds.
mapfile -t ld_dirs < <(ld --verbose | grep -o 'SEARCH_DIR("=[^"]*")' | sed 's/SEARCH_DIR("=//; s/")$//')

# find_library <name> <dir>...: the file ld takes for -l<name>.
find_library() {
  local name=$1 dir
  shift
  for dir in "$@" "${ld_dirs[@]}"; do
    if [[ $name == :* ]]; then
      [ -e "$dir/${name#:}" ] && { echo "$dir/${name#:}"; return; }
    else
      [ -e "$dir/lib$name.so" ] && { echo "$dir/lib$name.so"; return; }
      [ -e "$dir/lib$name.a" ] && { echo "$dir/lib$name.a"; return; }
    fi
  done
  echo "cannot find the library -l$name" >&2
  return 1
}

# link_files <compiler> <arguments...>: the absolute files the compiler's
# link step of those arguments reads, from its -### expansion.
link_files() {
  local compiler=$1 token first=1
  shift
  local dirs=() names=()
  while read -r token; do
    token=${token#\"}
    token=${token%\"}
    token=${token#\'}
    token=${token%\'}
    if [ $first -eq 1 ]; then first=0; continue; fi  # the linker itself
    case $token in
      -L*) dirs+=("${token#-L}") ;;
      -l*) names+=("${token#-l}") ;;
      /*) [ -f "$token" ] && echo "$token" ;;
    esac
  done < <(cd "$scratch" && "$compiler" -### "$@" dummy.o -o dummy 2>&1 | grep '^ ' | tail -n 1 | tr ' ' '\n' | sed '/^$/d')
  if [ $first -eq 1 ]; then
    echo "$compiler printed no link step for: $*" >&2
    return 1
  fi
  for token in "${names[@]}"; do
    find_library "$token" "${dirs[@]}"
  done
}

: > "$scratch/files"
: > "$scratch/direct"
for build in "$@"; do
  [ -f "$build/build.ninja" ] || { echo "$build: no build.ninja: build it first" >&2; exit 2; }
  build_real=$(cd "$build" && pwd -P)
  cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
  cc=$(sed -n 's/^CMAKE_C_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")

  # The programs the build runs: compilers, CMake, Ninja, pkg-config.
  sed -n -e 's/^CMAKE_C\(XX\)\?_COMPILER:[A-Z]*=//p' -e 's/^CMAKE_COMMAND:[A-Z]*=//p' \
    -e 's/^CMAKE_MAKE_PROGRAM:[A-Z]*=//p' -e 's/^PKG_CONFIG_EXECUTABLE:[A-Z]*=//p' \
    "$build/CMakeCache.txt" | grep '^/' >> "$scratch/files" || true
  # The data files it reads: the soundfont datagen plays the music on.
  sed -n -e 's/^RUVO_SOUNDFONT:[A-Z]*=//p' "$build/CMakeCache.txt" | grep '^/' | tee -a "$scratch/files" \
    | xargs -r -d '\n' realpath -s -m -- >> "$scratch/direct" || true

  # Headers: absolute paths outside the tree and the build folder.
  ninja -C "$build" -t deps | awk '/^    \//{print $1}' | sort -u \
    | xargs -r -d '\n' realpath -s -m -- \
    | grep -v -e "^$root/" -e "^$build_real/" >> "$scratch/files" || true

  # Link steps: one driver expansion for each distinct set of flags.
  awk '
    function flush() { if (lang != "") print lang "\t" flags "\t" lflags "\t" lpath "\t" libs; lang = "" }
    /^build / { flush(); if ($0 ~ /_LINKER__/ && $0 !~ /STATIC_LIBRARY_LINKER__/) { lang = ($0 ~ /: C_/) ? "C" : "CXX"; flags = lflags = lpath = libs = "" } next }
    lang != "" && /^  FLAGS = /          { flags = substr($0, 11) }
    lang != "" && /^  LINK_FLAGS = /     { lflags = substr($0, 16) }
    lang != "" && /^  LINK_PATH = /      { lpath = substr($0, 15) }
    lang != "" && /^  LINK_LIBRARIES = / { libs = substr($0, 20) }
    END { flush() }
  ' "$build/build.ninja" > "$scratch/links"
  sort -u "$scratch/links" | while IFS=$'\t' read -r lang flags lflags lpath libs; do
    args=()
    for token in $libs; do
      case $token in
        -*) args+=("$token") ;;
        /*) echo "$token" ;;
      esac
    done
    compiler=$cxx
    [ "$lang" = C ] && compiler=$cc
    # The flags are ninja's word lists: split on blanks, no globbing (set -f).
    # shellcheck disable=SC2086
    link_files "$compiler" $flags $lflags $lpath "${args[@]}"
  done >> "$scratch/files"
done

# Owners: one batched dpkg -S, then one more for the files it did not know
# under their own name: the other half of the merged /usr, or the target of
# a symbolic link.
sort -u "$scratch/files" | xargs -r -d '\n' realpath -s -m -- | sort -u > "$scratch/wanted"
owners_of() {  # path <tab> owners, for the paths on standard input
  xargs -r -d '\n' dpkg-query -S 2>/dev/null \
    | awk '!/^diversion by/ { i = index($0, ": /"); if (i) { o = substr($0, 1, i - 1); gsub(/:[a-z0-9]+/, "", o); gsub(/,/, "", o); print substr($0, i + 2) "\t" o } }' \
    || true
}
owners_of < "$scratch/wanted" | sort -u > "$scratch/owned"
other_names() {
  case $1 in
    /usr/lib/* | /usr/lib32/* | /usr/lib64/* | /usr/bin/* | /usr/sbin/*) echo "${1#/usr}" ;;
    /lib/* | /lib32/* | /lib64/* | /bin/* | /sbin/*) echo "/usr$1" ;;
  esac
}
cut -f1 "$scratch/owned" | sort -u | comm -23 "$scratch/wanted" - > "$scratch/unknown"
: > "$scratch/aliases"
while read -r path; do
  real=$(realpath -e -- "$path" 2>/dev/null || true)
  for name in $(other_names "$path") $real $( [ -z "$real" ] || other_names "$real"); do
    printf '%s\t%s\n' "$name" "$path" >> "$scratch/aliases"
  done
done < "$scratch/unknown"
cut -f1 "$scratch/aliases" | sort -u | owners_of > "$scratch/aliased"

# What the list installs: its packages and, recursively, their Depends and
# Pre-Depends among the installed packages. Of alternatives the first one
# installed counts, as apt would pick it on a fresh machine; a virtual
# package stands for the installed packages that provide it.
sed 's/#.*//' "$list" | tr -s ' \t' '\n' | sed '/^$/d' > "$scratch/listed"
dpkg-query -W -f='${db:Status-Abbrev}\t${Package}\t${Provides}\t${Pre-Depends}, ${Depends}\n' > "$scratch/installed"

awk -F'\t' -v listed="$scratch/listed" -v owned="$scratch/owned" -v aliases="$scratch/aliases" -v aliased="$scratch/aliased" -v wanted="$scratch/wanted" -v direct="$scratch/direct" '
  function strip(s) { gsub(/\([^)]*\)|:[a-z0-9]+|[ ]/, "", s); return s }
  function resolve(name,   r) { name = strip(name); if (name in inst) return name; return (name in prov) ? substr(prov[name], 2) : "" }
  function add(names,   n, i, list) { n = split(names, list, " "); for (i = 1; i <= n; ++i) if (!(list[i] in need)) { need[list[i]] = 1; queue[++tail] = list[i] } }
  {
    if ($1 !~ /^ii/) next
    inst[$2] = 1; deps[$2] = $4
    n = split($3, pv, ","); for (i = 1; i <= n; ++i) { v = strip(pv[i]); if (v != "") prov[v] = prov[v] " " $2 }
    next
  }
  END {
    while ((getline name < listed) > 0) {
      r = resolve(name)
      if (r == "") { print "tools/packages.txt lists " name ", which is not installed: run tools/install-deps.sh"; bad = 1 } else { add(r); named[r] = 1 }
    }
    for (head = 1; head <= tail; ++head) {
      n = split(deps[queue[head]], clause, ",")
      for (i = 1; i <= n; ++i) {
        m = split(clause[i], alt, "|")
        for (j = 1; j <= m; ++j) { r = resolve(alt[j]); if (r != "") { add(r); break } }
      }
    }
    while ((getline line < owned) > 0) { split(line, f, "\t"); own[f[1]] = f[2] }
    while ((getline line < aliased) > 0) { split(line, f, "\t"); aown[f[1]] = f[2] }
    while ((getline line < aliases) > 0) { split(line, f, "\t"); if (!(f[2] in own) && (f[1] in aown)) own[f[2]] = aown[f[1]] }
    while ((getline path < direct) > 0) byPath[path] = 1
    files = 0
    while ((getline path < wanted) > 0) {
      ++files
      if (!(path in own)) { print path ": not from any Debian package"; bad = 1; continue }
      n = split(own[path], o, " "); ok = 0
      for (i = 1; i <= n; ++i) if ((path in byPath) ? (o[i] in named) : (o[i] in need)) ok = 1
      if (!ok) { if (!(o[1] in missing)) missing[o[1]] = path; else ++more[o[1]] }
    }
    for (pkg in missing) {
      printf "missing from tools/packages.txt: %s (for %s%s)\n", pkg, missing[pkg], (pkg in more) ? " and " more[pkg] " more" : ""
      bad = 1
    }
    if (bad) exit 1
    printf "check-deps: %d system files, all from packages that tools/packages.txt installs\n", files
  }
' "$scratch/installed"
