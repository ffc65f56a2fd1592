#!/bin/sh
# Runs a test binary against a real secret service: a private session bus, a
# throw-away home and a gnome-keyring unlocked with a throw-away password. With
# GLOSSAMER_KEYRING_FRESH=1 the daemon has no keyring yet instead: the first secret
# stored makes it ask for a new keyring password in its own prompt window.
set -eu
TEST_BINARY="$1"
shift
if [ -z "${GLOSSAMER_IN_PRIVATE_BUS:-}" ]; then
  SCRATCH="$(mktemp -d)"
  trap 'rm -rf "$SCRATCH"' EXIT
  mkdir -p "$SCRATCH/data" "$SCRATCH/config" "$SCRATCH/runtime"
  chmod 700 "$SCRATCH/runtime"
  HOME="$SCRATCH" XDG_DATA_HOME="$SCRATCH/data" XDG_CONFIG_HOME="$SCRATCH/config" \
    XDG_RUNTIME_DIR="$SCRATCH/runtime" GLOSSAMER_IN_PRIVATE_BUS=1 \
    dbus-run-session -- sh "$0" "$TEST_BINARY" "$@"
  exit $?
fi
if [ "${GLOSSAMER_KEYRING_FRESH:-0}" = "1" ]; then
  gnome-keyring-daemon --start --components=secrets >/dev/null
else
  # An empty password would leave the daemon waiting for a prompt that never comes.
  echo -n throwaway | gnome-keyring-daemon --unlock --components=secrets >/dev/null
fi
# The first call must wait until the service owns its bus name.
i=0
until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; do
  i=$((i + 1))
  if [ "$i" -gt 200 ]; then
    echo "secret service did not come up" >&2
    exit 1
  fi
  sleep 0.05
done
if [ "${GLOSSAMER_KEYRING_FRESH:-0}" = "1" ]; then
  GLOSSAMER_KEYRING_PROMPT=1 "$TEST_BINARY" "$@"
else
  GLOSSAMER_REAL_SECRET_STORE=1 "$TEST_BINARY" "$@"
fi
