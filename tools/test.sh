#!/bin/sh
# Installs what the tests need, builds, and runs every test. Each test starts an X server
# of its own; the one around ctest is only a fallback for a test run without its wrapper.
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${GLOSSAMER_BUILD_DIR:-$ROOT/build}"
if [ "${GLOSSAMER_SKIP_INSTALL:-0}" != "1" ]; then
  "$ROOT/tools/install-deps.sh"
fi
"$ROOT/tools/build.sh"
cd "$BUILD"
exec xvfb-run -a -s "-screen 0 1600x900x24" \
  ctest --output-on-failure -j "$(nproc)" "$@"
