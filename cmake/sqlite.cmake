# SQLite for the store, as the target KelbroSQLite3, through CMake's own
# FindSQLite3 (Debian's libsqlite3-dev).  A static program links Debian's
# libsqlite3.a, with what it needs of the C library.  A cross build takes
# the target's library from Debian's multiarch folder (libsqlite3-dev:arm64)
# and its one header, the same for every architecture, from the build
# machine's /usr/include, linked alone into the build tree so that no other
# header of that folder comes along.
set(sqlite_names sqlite3)
if(KELBRO_LINK_STATIC)
  set(sqlite_names libsqlite3.a sqlite3)
endif()
if(CMAKE_CROSSCOMPILING)
  find_library(SQLite3_LIBRARY NAMES ${sqlite_names} NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH
               PATHS /usr/lib/${CMAKE_SYSTEM_PROCESSOR}-linux-gnu)
  set(sqlite_headers ${PROJECT_BINARY_DIR}/cross-headers/sqlite3)
  file(MAKE_DIRECTORY ${sqlite_headers})
  file(CREATE_LINK /usr/include/sqlite3.h ${sqlite_headers}/sqlite3.h SYMBOLIC)
  set(SQLite3_INCLUDE_DIR ${sqlite_headers} CACHE PATH "sqlite3.h for the target")
else()
  find_library(SQLite3_LIBRARY NAMES ${sqlite_names})
endif()
find_package(SQLite3)
if(NOT SQLite3_FOUND)
  message(FATAL_ERROR "SQLite not found (Debian package libsqlite3-dev); "
                      "-DKELBRO_STORE=OFF builds the report without its store")
endif()
find_package(Threads REQUIRED)
add_library(KelbroSQLite3 INTERFACE)
target_link_libraries(KelbroSQLite3 INTERFACE SQLite::SQLite3 ${CMAKE_DL_LIBS} m Threads::Threads)
