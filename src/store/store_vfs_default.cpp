/*
 * Returning null leaves the database on SQLite's own file layer.
 */
#include "store/store_vfs.h"

const char* storeVfsName() { return nullptr; }
