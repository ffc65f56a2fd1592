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
SERVICE_OUT=""
stop_service() {
  if [ -n "$SERVICE_PID" ]; then
    kill "$SERVICE_PID" 2>/dev/null || true
    wait "$SERVICE_PID" 2>/dev/null || true
  fi
  if [ -n "$SERVICE_OUT" ]; then
    rm -f "$SERVICE_OUT"
  fi
}
trap stop_service EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
if [ -x "$BUILD/refservice/refservice" ]; then
  DATA="${XDG_DATA_HOME:-$HOME/.local/share}/glossamer-refservice"
  mkdir -p "$DATA"
  SERVICE_OUT="$(mktemp)"
  "$BUILD/refservice/refservice" --port 18480 --db "$DATA/refservice.db" >"$SERVICE_OUT" &
  SERVICE_PID=$!
  # Glossamer starts once the service says it listens ("refservice ready <url>").
  CEILING=30
  STARTED="$(date +%s)"
  until grep -q '^refservice ready ' "$SERVICE_OUT"; do
    if ! kill -0 "$SERVICE_PID" 2>/dev/null; then
      wait "$SERVICE_PID" 2>/dev/null || true
      SERVICE_PID=""
      echo "run.sh: the reference service ended before it was ready (its own message is above)" >&2
      exit 1
    fi
    if [ $(($(date +%s) - STARTED)) -ge "$CEILING" ]; then
      echo "run.sh: the reference service was not ready within $CEILING s" >&2
      exit 1
    fi
    sleep 0.1
  done
  echo "run.sh: $(grep -m 1 '^refservice ready ' "$SERVICE_OUT")"
fi
if [ -n "${DISPLAY:-}" ]; then
  "$BUILD/src/glossamer" "$@"
else
  xvfb-run -a -s "-screen 0 1600x900x24" "$BUILD/src/glossamer" "$@"
fi
