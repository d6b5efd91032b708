# Cross build for 64-bit ARM Linux with Debian's cross compilers
# (g++-aarch64-linux-gnu), whose C library and headers live in
# /usr/aarch64-linux-gnu.  The programs and the tests run under qemu-aarch64
# (Debian package qemu-user), which CMake and CTest put in front of every
# target program they start:
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
# The Debian architecture of the package built for it (make deb-arm64).
set(KELBRO_DEBIAN_ARCH arm64)

set(KELBRO_CROSS_ROOT /usr/aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Headers and libraries come from the target's root only, so that none of
# the build machine's (its GoogleTest above all) slips into the build;
# programs like sh and qemu are the build machine's own, and so are the
# package files of the header-only libraries, which cmake/cross_headers.cmake
# then keeps apart from the build machine's other headers.
set(CMAKE_FIND_ROOT_PATH ${KELBRO_CROSS_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Every program of this build, the tests too, is linked statically, so that
# qemu-aarch64 needs no root of the target's files (-L): with one, qemu looks
# every absolute name up in that root first, and "/" itself is found there,
# so a program that walks a path from "/" one folder at a time, as the file
# layer does, would walk the cross compiler's root instead of the system's.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
