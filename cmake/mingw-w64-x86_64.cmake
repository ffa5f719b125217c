# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix).
# The posix flavour gives std::thread and std::mutex; everything is linked statically so the
# programs run under Wine or on Windows without the compiler's DLLs beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VELNOR_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VELNOR_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELNOR_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VELNOR_MINGW_PREFIX}-windres)

# Libraries built for the target outside the system's folder (Qt, libcurl: scripts/setup-windows.sh)
# are searched like the system's own.
set(VELNOR_WIN_PREFIXES "" CACHE STRING "Prefixes of libraries built for Windows (a CMake list)")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELNOR_WIN_PREFIXES)
set(CMAKE_FIND_ROOT_PATH /usr/${VELNOR_MINGW_PREFIX} ${VELNOR_WIN_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# A release program carries no symbols: half the size of the static Qt program.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
