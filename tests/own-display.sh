#!/bin/sh
# Runs a test on an X server of its own: its key presses, focus and clipboard meet no
# other test's windows, so it need not run alone.
set -eu
dir="$(mktemp -d)"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1600x900x24 3>"$dir/display" 2>"$dir/log" &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; wait $xvfb 2>/dev/null || true; rm -rf "$dir"' EXIT
trap 'exit 143' INT TERM
# Xvfb writes its display number once clients may connect.
tries=0
while [ ! -s "$dir/display" ]; do
  if ! kill -0 $xvfb 2>/dev/null; then
    cat "$dir/log" >&2
    echo "Xvfb did not start" >&2
    exit 1
  fi
  tries=$((tries + 1))
  if [ "$tries" -gt 1200 ]; then
    echo "Xvfb gave no display within a minute" >&2
    exit 1
  fi
  sleep 0.05
done
status=0
DISPLAY=":$(cat "$dir/display")" "$@" || status=$?
exit "$status"
