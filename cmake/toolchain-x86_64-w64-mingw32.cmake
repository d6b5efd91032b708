# Cross build for Windows on x86-64 with Debian's MinGW-w64 compilers
# (g++-mingw-w64-x86-64), in their POSIX threads variant, whose C++ library
# has the whole of <thread> and <mutex>.  The programs and the tests run
# under wine (Debian packages wine and wine64), which CMake and CTest put
# in front of every target program they start:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-x86_64-w64-mingw32.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KELBRO_CROSS_ROOT /usr/x86_64-w64-mingw32)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# Every program static, the tests and tools too: MinGW's C++, GCC and
# threads libraries are DLLs that no Windows machine has, and wine finds
# none of them either.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# As for every cross build: the target's headers and libraries only, the
# build machine's programs, and the package files of the header-only
# libraries (cmake/cross_headers.cmake).
set(CMAKE_FIND_ROOT_PATH ${KELBRO_CROSS_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

set(CMAKE_CROSSCOMPILING_EMULATOR wine)
# Under wine the build machine's root is drive Z:, and so the tests name
# the build's programs and files.
set(KELBRO_TARGET_PATH_PREFIX Z:)
