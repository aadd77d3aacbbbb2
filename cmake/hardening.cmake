# The programs are built as Debian builds its own (dpkg-buildflags): stack
# protection, position-independent executables, read-only relocations bound
# at start, and the C library's checked functions. Not in a web build, where
# none of them applies.
if(EMSCRIPTEN)
  return()
endif()

include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_compile_options(-fstack-protector-strong)
add_link_options(LINKER:-z,relro LINKER:-z,now)
# The checked functions need optimisation (glibc warns without it) and stand
# in the way of the sanitizers' own checks of the same calls.
if(NOT (VORNE_SANITIZE OR VORNE_FUZZ))
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
endif()
