// Text for HTML pages: anything from a log (a caller's name, a file name)
// is escaped before it reaches a page.
#pragma once

#include <string>

// `text` with &, <, >, " and ' written as character references, and every
// control byte but tab and line end as U+FFFD, so that nothing in it can
// open a tag, end an attribute or confuse a browser.  `text` is taken as
// UTF-8 where it is valid; its other bytes are read as code page 437, the
// BBS's own character set.
std::string htmlEscaped(const std::string& text);
