# Cross-compiles for 64-bit Windows with mingw-w64, so the Win32 code is built and run (under
# wine) on a Linux machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${MINGW_PREFIX}-g++)
set(CMAKE_RC_COMPILER ${MINGW_PREFIX}-windres)

# Only the cross toolchain's own headers and libraries: Linux system headers must never leak in.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The runtime is linked in, so an executable runs under wine without the toolchain's DLLs.
# Every image is relocatable at a randomised 64-bit address with a stack and heap that do not
# execute: binutils 2.36 and later do it by default, older ones only when asked.
set(KORVANE_PE_HARDENING "-Wl,--dynamicbase -Wl,--nxcompat -Wl,--high-entropy-va")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ ${KORVANE_PE_HARDENING}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${KORVANE_PE_HARDENING}")
