# Cross build for 32-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-i686). The show makes its
# thread through the system and links no C or C++ runtime at all, so the thread model does not
# reach it; the posix model gives the tests the standard library's mutexes, which GoogleTest needs,
# and they link its thread library statically.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(triplet i686-w64-mingw32)
set(CMAKE_C_COMPILER ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${triplet}-windres)
set(CMAKE_DLLTOOL ${triplet}-dlltool)

set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The tests of the cross build run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
