// The web page's style sheet, written into the page: a light and a dark
// theme by the reader's choice, and a layout that reflows from a phone's
// width to a desktop's.
#pragma once

#include <string>

std::string webPageCss();
