#!/usr/bin/env bash
# Runs the window-manager suite on an X server and an openbox of its own:
#   run_wm.sh CLIENT DEVSERVER [--only 1,4] [--keep]
# Exits 77 (skipped) when what it needs is missing here, and says what.
set -u
here=$(cd "${0%/*}" && pwd)
# Debian's interpreter: the suite uses only its standard library, but not one found earlier on PATH.
python=/usr/bin/python3
if [ ! -x "$python" ]; then
  echo "wm: SKIP: $python is missing"
  exit 77
fi
# -B: nothing is written into the source tree.
exec "$python" -B "$here/wm_suite.py" --client "$1" --devserver "$2" "${@:3}"
