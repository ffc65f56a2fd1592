#!/bin/sh
# Configures and builds Glossamer into ./build (or $GLOSSAMER_BUILD_DIR); with target
# names, builds only those.
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${GLOSSAMER_BUILD_DIR:-$ROOT/build}"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ "$#" -gt 0 ]; then
  for target in "$@"; do
    cmake --build "$BUILD" -j "$(nproc)" --target "$target"
  done
else
  cmake --build "$BUILD" -j "$(nproc)"
fi
