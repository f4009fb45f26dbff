# Cross build for 32-bit Windows (x86) with MinGW-w64 (Debian's
# g++-mingw-w64-i686-posix: the POSIX thread model, which std::thread and
# std::mutex need). The installer puts this nupe.scr on 32-bit Windows.
#   cmake -S . -B build-windows-i686 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
set(CMAKE_SYSTEM_PROCESSOR i686)
set(_triple i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
