// The sweep both fault tests make: a run once without a fault, then once for
// every k with its k-th file call failing, each checked for its exit code,
// its console, every output old or new and whole, no temporary file left
// and no descriptor left open.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "call_places.h"
#include "fault_injection.h"
#include "node_files.h"

// What a run must end with when a given call fails; for each output, whether
// it is the new file (or else the old one).
struct Expected {
  int code;
  std::string console;
  bool dailyNew;
  bool historyNew;
  bool topNew;
};

// The run without a fault: the outputs before and after it, its calls and
// its result.
struct Reference {
  nodeFiles::Outputs before;
  nodeFiles::Outputs after;
  std::vector<fault::Call> calls;
  nodeFiles::Result result;
};

// `setUp` lays out the node's files in the current (scratch) directory.
using SetUp = std::function<void()>;
using Run = std::function<nodeFiles::Result()>;
using ExpectedFor = std::function<Expected(Place, fault::Operation)>;

// Failures that stand through a whole run (fault::failOn), set after each
// reset: a file system without some feature, say.
using Standing = std::function<void()>;

Reference referenceRun(const SetUp& setUp, const Run& run, const Standing& standing = {});

void sweepEveryCall(const Reference& reference, const SetUp& setUp, const Run& run,
                    const ExpectedFor& expectedFor, const Standing& standing = {});

// Whether a failing call stops a replacement before it has begun: looking
// at the target's name, following a link, creating the temporary file.
bool isOpening(fault::Operation operation);
