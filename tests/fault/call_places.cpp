#include "call_places.h"

#include <string>

#include "node_files.h"

namespace {

using fault::Operation;

// The output whose replacement a call on this path begins, if any: each
// replacement starts by looking at its target's name.
Step outputStep(const std::string& path) {
  if (path == nodeFiles::dailyPath)
    return Step::dailyScreen;
  if (path == nodeFiles::topPath)
    return Step::topScreen;
  if (path == nodeFiles::historyPath)
    return Step::historyWrite;
  return Step::unknown;
}

// Walks the calls in order, as the run made them: the configuration and
// the log by their paths; then the look for outputs over inputs until the
// lock is taken; then each output from the look at its name on, and every
// call on a folder, a temporary name or a descriptor to the output under
// way.
bool isReading(Operation operation) {
  return operation == Operation::openRead || operation == Operation::inspectOpen ||
         operation == Operation::read || operation == Operation::close;
}

class Walk {
 public:
  Place take(const fault::Call& call) {
    const std::string& path = call.path;
    if (path == nodeFiles::configPath)
      return {Step::config, false};
    if (path == nodeFiles::logPath)
      return {logStep(call.operation), false};
    if (path == nodeFiles::lockPath) {
      lockSeen_ = true;
      return {Step::lock, false};
    }
    if (!lockSeen_)
      return {Step::preflight, false};
    if (call.operation == Operation::syncDirectory)
      return {current_, true};
    if (path == nodeFiles::topPath && current_ != Step::topScreen && isReading(call.operation))
      return {Step::screenLook, false};
    if (path == nodeFiles::historyPath && call.operation == Operation::openRead)
      current_ = Step::historyRead;
    else if (call.operation == Operation::inspectName && outputStep(path) != Step::unknown)
      current_ = outputStep(path);
    // The directory of the lock file, looked at for its owner.
    if (current_ == Step::unknown && call.operation == Operation::inspect)
      return {Step::lock, false};
    return {current_, false};
  }

 private:
  Step logStep(Operation operation) {
    if (operation == Operation::read || operation == Operation::readAt)
      logRead_ = true;
    if (operation == Operation::close)
      return Step::logClose;
    return logRead_ ? Step::logRead : Step::logOpen;
  }

  bool logRead_ = false;
  bool lockSeen_ = false;
  Step current_ = Step::unknown;
};

}  // namespace

Place placeOf(const std::vector<fault::Call>& calls, std::size_t index) {
  Walk walk;
  for (std::size_t i = 0; i < index; ++i)
    (void)walk.take(calls[i]);
  return walk.take(calls[index]);
}
