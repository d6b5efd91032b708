// How many processors this process may run on, for the report's threads: a
// process confined to some of the machine's (taskset, a container's share,
// a job object) runs no faster with more threads than those.
#pragma once

// The processors of the process's affinity mask, or where the system will
// not tell them, every processor the machine has; at least 1.
unsigned usableCpuCores();
