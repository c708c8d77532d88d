# What both mingw-w64 toolchain files share; each sets TZ_MINGW_TRIPLET and
# CMAKE_SYSTEM_PROCESSOR first. Debian's mingw-w64 with posix threads, which
# std::thread and std::mutex need, linked statically: the programs need no DLL
# beyond Windows' own.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${TZ_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TZ_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TZ_MINGW_TRIPLET}-windres)

# Libraries and packages only from the cross prefix (and what the build
# script installs into TZ_WINDOWS_DEPS); programs from the build machine.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TZ_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH /usr/${TZ_MINGW_TRIPLET} ${TZ_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ ${TZ_MINGW_LINKER_FLAGS}")
# Windows 10 and later: the wide file API without the old limits.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE)
# mingw-w64 declares localtime_r (used by the table engine's date stamp) only on request.
add_compile_definitions(_POSIX_THREAD_SAFE_FUNCTIONS)

# Programs of the build run under Wine (test discovery and ctest), through
# Wine's own loader of their width rather than the wine launcher, which keeps
# their output clean.
find_program(TZ_WINE_LOADER NAMES ${TZ_WINE_LOADER_NAME} PATHS /usr/lib/wine /usr/lib64/wine
             NO_DEFAULT_PATH)
find_program(TZ_WINE_LOADER NAMES ${TZ_WINE_LOADER_NAME} NO_CMAKE_FIND_ROOT_PATH)
if(TZ_WINE_LOADER)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TZ_WINE_LOADER})
endif()
