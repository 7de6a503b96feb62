# Hardening of the binaries that leave the machine: the optimised builds (release, package,
# demo, windows) without the sanitizers. A sanitized build brings its own run-time checks, and
# _FORTIFY_SOURCE needs the optimiser to see what a buffer holds, so debug builds stay as they are.
# scripts/package reads the result off the packaged ELF binary, and scripts/win32-test off the
# cross-compiled PE one (whose linker options are in cmake/mingw-w64.cmake).
if(KORVANE_SANITIZE OR NOT CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  return()
endif()

if(MSVC)
  # Control-flow guard in the code and the image; shadow-stack compatible; a relocatable image
  # at a randomised 64-bit address.
  add_compile_options(/guard:cf)
  add_link_options(/guard:cf /CETCOMPAT /DYNAMICBASE /HIGHENTROPYVA)
elseif(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT WIN32)
  include(CheckCXXCompilerFlag)
  include(CheckPIESupported)

  # Executables linked as position-independent, so the whole image moves with ASLR.
  check_pie_supported(OUTPUT_VARIABLE korvane_pie_message LANGUAGES CXX)
  if(NOT CMAKE_CXX_LINK_PIE_SUPPORTED)
    message(FATAL_ERROR "The linker cannot make a position-independent executable: ${korvane_pie_message}")
  endif()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)

  # A toolchain that defines _FORTIFY_SOURCE already would warn about a second definition.
  add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong)
  # Only where the compiler knows them: stack clash probes and CET are per architecture.
  foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "KORVANE_HAS${flag}" known)
    check_cxx_compiler_flag(${flag} ${known})
    if(${known})
      add_compile_options(${flag})
    endif()
  endforeach()
  # Relocations resolved at start, then the table made read-only: no writable pointer to
  # redirect a call through.
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
