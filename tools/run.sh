#!/bin/sh
# Installs what Glossamer needs, builds it, starts the local reference service on
# 127.0.0.1:18480 and runs Glossamer against it. Without a display it runs under Xvfb.
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${GLOSSAMER_BUILD_DIR:-$ROOT/build}"
if [ "${GLOSSAMER_SKIP_INSTALL:-0}" != "1" ]; then
  "$ROOT/tools/install-deps.sh"
fi
"$ROOT/tools/build.sh" glossamer refservice
# Sign-in links (glossamer://...) open through the desktop's URL-scheme handler.
APPS="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
mkdir -p "$APPS"
sed "s|@GLOSSAMER_EXEC@|$BUILD/src/glossamer|" "$ROOT/src/app/desktop/glossamer.desktop.in" \
  > "$APPS/glossamer.desktop"
if command -v xdg-mime >/dev/null 2>&1; then
  xdg-mime default glossamer.desktop x-scheme-handler/glossamer || true
fi

SERVICE_PID=""
if [ -x "$BUILD/refservice/refservice" ]; then
  DATA="${XDG_DATA_HOME:-$HOME/.local/share}/glossamer-refservice"
  mkdir -p "$DATA"
  "$BUILD/refservice/refservice" --port 18480 --db "$DATA/refservice.db" &
  SERVICE_PID=$!
  trap 'kill $SERVICE_PID 2>/dev/null || true' EXIT INT TERM
fi
if [ -n "${DISPLAY:-}" ]; then
  "$BUILD/src/glossamer" "$@"
else
  xvfb-run -a -s "-screen 0 1600x900x24" "$BUILD/src/glossamer" "$@"
fi
