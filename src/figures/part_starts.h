// Where a log may be cut into parts that are scanned apart: at the start of
// a line of dashes, which closes every open block (figure_parts.h).
#pragma once

// The first line start in [from, to), from > 0, whose line's first read
// is a line of dashes, found by reading `fd` at its offsets; `to` when
// there is none.  Only lines whose first bytes, up to the end of the
// dashes, hold no carriage return, byte 0 or byte 26 are taken, so that
// the read is those bytes as they stand.  Sets `failed` when a read fails.
unsigned long long dashesLineIn(int fd, unsigned long long from, unsigned long long to,
                                bool& failed);

// The last line start in (from, to) whose line is one of dashes as
// dashesLineIn takes it and ends with a line feed before `to`; `from` when
// there is none.  Searched backwards from `to` in steps, so that it costs
// the bytes after that line, not the whole stretch.  Sets `failed` when a
// read fails.
unsigned long long lastDashesLineIn(int fd, unsigned long long from, unsigned long long to,
                                    bool& failed);
