#!/usr/bin/env bash
# Runs a test program on an X display of its own: a virtual display started
# for it and stopped after it. Tests that move the pointer through the
# display server, or count the windows on it, then run side by side without
# seeing each other. Listing a program's tests needs no display.
set -u
for arg in "$@"; do
  if [ "$arg" = --gtest_list_tests ]; then exec "$@"; fi
done
# Xvfb picks a free display itself and writes its number once it is ready.
# It does not start over when its last client leaves (-noreset), so that a
# program that closes its connection and opens another finds it still there.
ready=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$ready" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$ready"' EXIT
for _ in $(seq 200); do
  [ -s "$ready" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
display=$(head -n 1 "$ready")
if [ -z "$display" ]; then
  echo "own-display.sh: the virtual display did not start" >&2
  exit 1
fi
DISPLAY=":$display" "$@"
