// The SQLite file layer the store opens its database through: null for
// SQLite's own.  The programs link the one that says so
// (store_vfs_default.cpp); a test build may link one that stops the
// program at a chosen call, as a kill would.
#pragma once

const char* storeVfsName();
