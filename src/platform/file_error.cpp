/*
 * Pairs the current errno with the `action` pointer, whose text must outlive the result.
 */
#include "platform/file_error.h"

#include <cerrno>

FileError fileErrorNow(const char* action) { return FileError{action, errno}; }
