# Cross-building for 64-bit Windows. The shipped product is the 32-bit build
# (mingw-w64-i686.cmake); this one stays for trying the code at 64 bits.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TZ_MINGW_TRIPLET x86_64-w64-mingw32)
set(TZ_MINGW_LINKER_FLAGS "")
set(TZ_WINE_LOADER_NAME wine64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
