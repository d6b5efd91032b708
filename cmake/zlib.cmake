# zlib for reading gzip-compressed logs, through CMake's own FindZLIB
# (Debian's zlib1g-dev); sets ZLIB_FOUND.  A static program links Debian's
# libz.a.  A cross build for Linux takes the target's library from Debian's
# multiarch folder (zlib1g-dev:arm64) and its two headers, the same for
# every architecture, from the build machine's /usr/include, linked alone
# into the build tree so that no other header of that folder comes along.
# Debian has no zlib for a Windows build: there ZLIB_FOUND stays false.
# The Debian package links dynamically (KELBRO_STATIC off), also when it is
# cross-built: a static zlib there would be an embedded copy that Debian's
# security updates of zlib never reach.
set(zlib_names z)
if(KELBRO_LINK_STATIC)
  set(ZLIB_USE_STATIC_LIBS ON)
  set(zlib_names libz.a z)
endif()
if(CMAKE_CROSSCOMPILING AND NOT WIN32)
  find_library(ZLIB_LIBRARY NAMES ${zlib_names} NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH
               PATHS /usr/lib/${CMAKE_SYSTEM_PROCESSOR}-linux-gnu)
  set(zlib_headers ${PROJECT_BINARY_DIR}/cross-headers/zlib)
  file(MAKE_DIRECTORY ${zlib_headers})
  foreach(header zlib.h zconf.h)
    if(EXISTS /usr/include/${header})
      file(CREATE_LINK /usr/include/${header} ${zlib_headers}/${header} SYMBOLIC)
    endif()
  endforeach()
  set(ZLIB_INCLUDE_DIR ${zlib_headers} CACHE PATH "zlib.h for the target")
endif()
if(NOT WIN32)
  find_package(ZLIB)
endif()
