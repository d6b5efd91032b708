// Which process this is, as the system numbers the processes running now.
#pragma once

unsigned processId();
