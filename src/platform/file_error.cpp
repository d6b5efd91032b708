/*
 * Captures errno in failure records and turns error numbers into words.
 */
#include "platform/file_error.h"

#include <cerrno>
#include <cstring>

#include "platform/file_system.h"

FileError fileErrorNow(const char* action) { return FileError{action, errno}; }

const char* fileErrorText(int number) {
  // This layer's own two numbers mean nothing to strerror, so they are caught first.
  if (number == untrustedFolderLinkError)
    return "a folder on its path is a link that another user than this one or root owns";
  if (number == untrustedLinkError)
    return "the link belongs to another user than this one or root";
  return std::strerror(number);
}
