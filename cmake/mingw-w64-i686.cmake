# Cross-building for 32-bit Windows, the product a school installs: ZarboWin is a
# 32-bit program, and its companion has to start wherever it runs (32-bit
# Windows, a 32-bit Wine prefix). Large-address-aware, so that a 64-bit Windows
# gives it 4 GB.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(TZ_MINGW_TRIPLET i686-w64-mingw32)
set(TZ_MINGW_LINKER_FLAGS "-Wl,--large-address-aware")
set(TZ_WINE_LOADER_NAME wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
