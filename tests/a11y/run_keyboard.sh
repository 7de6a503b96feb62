#!/usr/bin/env bash
# Runs the keyboard-only walk, with Orca beside the client, on a display and a D-Bus session of its own:
#   run_keyboard.sh CLIENT DEVSERVER [--keep]
# Exits 77 (skipped) when a tool it needs is missing here, and says which.
set -u
here=$(cd "$(dirname "$0")" && pwd)
client=$1
devserver=$2
skip=77

# Debian's interpreter: python3-pyatspi and the GDK bindings are installed for it.
python=/usr/bin/python3
for tool in "$python" xvfb-run dbus-run-session dbus-send xdotool orca; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "keys: SKIP: $tool is missing (scripts/setup installs it)"
    exit $skip
  fi
done

exec xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" \
  dbus-run-session -- "$python" "$here/keyboard_walk.py" --client "$client" --devserver "$devserver" "${@:3}"
