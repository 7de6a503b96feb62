#!/usr/bin/env bash
# Runs the accessibility walk on a display and a D-Bus session of its own:
#   run_a11y.sh CLIENT DEVSERVER
# Exits 77 (skipped) when what AT-SPI needs is missing here, and says what.
set -u
here=$(cd "$(dirname "$0")" && pwd)
client=$1
devserver=$2
skip=77

# Debian's interpreter: python3-pyatspi is installed for it, not for one found earlier on PATH.
python=/usr/bin/python3
for tool in "$python" xvfb-run dbus-run-session dbus-send; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "a11y: SKIP: $tool is missing (scripts/setup installs it)"
    exit $skip
  fi
done

exec xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" \
  dbus-run-session -- "$python" "$here/a11y_walk.py" --client "$client" --devserver "$devserver" "${@:3}"
