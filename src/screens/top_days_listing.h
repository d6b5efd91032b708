// Reading a top-days screen back: how many days the list on it shows.  A
// run that would start a new history looks here first, since a screen that
// lists days says the node's history is somewhere else.
#pragma once

#include <cstddef>

// The rows of the list in `text`, as writeTopDaysScreen writes them: the
// title line, then one row a day.  0 for a text that is no top-days screen
// of this program's, and for an empty list.
int topDaysListedIn(const char* text, std::size_t length);

// The same for the file at `path`, read as every input is (a regular file
// only, without waiting).  A file that is missing or cannot be read lists
// no days.
int topDaysScreenDays(const char* path);
