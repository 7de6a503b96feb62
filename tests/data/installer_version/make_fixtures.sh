#!/usr/bin/env bash
# Rebuilds the small Windows programs the installer version reader is tested on, with mingw-w64:
#   with_version_x64.exe   PE32+ (x86-64) with version.rc's resource (file version 9.0.0.17)
#   with_version_x86.exe   PE32 (i686) with the same resource
#   without_version.exe    PE32+ with no resource at all
# No runtime, no timestamp: the same sources give the same bytes. scripts/win32-test builds the
# x86-64 one again and holds all three against Windows' own reading of them under wine.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
flags=(-Os -s -nostdlib -Wl,--entry=start -Wl,--no-insert-timestamp -Wl,--build-id=none)
x86_64-w64-mingw32-windres version.rc -O coff -o "$work/version_x64.o"
i686-w64-mingw32-windres version.rc -O coff -o "$work/version_x86.o"
x86_64-w64-mingw32-gcc "${flags[@]}" -o with_version_x64.exe entry.c "$work/version_x64.o"
i686-w64-mingw32-gcc "${flags[@]}" -Wl,--entry=_start -o with_version_x86.exe entry.c "$work/version_x86.o"
x86_64-w64-mingw32-gcc "${flags[@]}" -o without_version.exe entry.c
ls -l with_version_x64.exe with_version_x86.exe without_version.exe
