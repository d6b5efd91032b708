/*
 * Gives getpid's number as the unsigned that the header declares.
 */
#include <unistd.h>

#include "platform/process_id.h"

unsigned processId() { return static_cast<unsigned>(getpid()); }
