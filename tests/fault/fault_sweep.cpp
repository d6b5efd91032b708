/*
 * Runs a program once undisturbed to record its calls and outputs, then repeats it in a new
 * scratch directory for k = 1, 2, 3 and so on with the k-th call failing. The recorded list tells
 * which operation and place the k-th call has, so a faulted run must match the reference up to
 * that call. The loop ends with the first run that the planned failure does not reach, and that
 * run must exit with 0.
 */
#include "fault_sweep.h"

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

namespace {

// `path` with the number of a temporary name left out: each run takes
// names of its own (its process and a count), the same place all the same.
std::string placeOfPath(std::string path) {
  const std::string prefix = ".kelbro-";
  std::size_t at = path.rfind(prefix);
  // The name must end exactly 16 + 4 characters after the prefix. Any other length, such as a name
  // without the number, is compared unchanged.
  if (at != std::string::npos && path.size() == at + prefix.size() + 16 + 4)
    path.replace(at + prefix.size(), 16, "(number)");
  return path;
}

}  // namespace

Reference referenceRun(const SetUp& setUp, const Run& run, const Standing& standing) {
  ScratchDir dir;
  setUp();
  Reference reference;
  reference.before = nodeFiles::readOutputs();
  // The count starts here, so call 1 is the first call of the run. A reset also drops rules, so
  // the standing failures come after it.
  fault::reset();
  if (standing)
    standing();
  reference.result = run();
  // This is a copy, since the list behind calls() is emptied by the next reset.
  reference.calls = fault::calls();
  reference.after = nodeFiles::readOutputs();
  return reference;
}

void sweepEveryCall(const Reference& reference, const SetUp& setUp, const Run& run,
                    const ExpectedFor& expectedFor, const Standing& standing) {
  long k = 1;
  for (;; ++k) {
    ScratchDir dir;
    setUp();
    fault::reset();
    if (standing)
      standing();
    fault::failCall(k);
    nodeFiles::Result result = run();
    // With 40 calls in the reference, k = 41 is not reached, and the closing check compares 41
    // with 40 + 1.
    if (!fault::faultHit()) {
      EXPECT_EQ(result.code, 0);
      break;
    }
    // Guards the index k - 1 below; a failed ASSERT also ends the whole sweep, leaving later calls
    // untried.
    ASSERT_LE(static_cast<std::size_t>(k), reference.calls.size())
        << "more calls than without a fault";
    const fault::Call& failed = reference.calls[static_cast<std::size_t>(k) - 1];
    SCOPED_TRACE("call " + std::to_string(k) + ": " + fault::operationName(failed.operation) + " " +
                 failed.path);
    // The run is the same as the reference up to the failing call.
    ASSERT_EQ(placeOfPath(fault::calls()[static_cast<std::size_t>(k) - 1].path),
              placeOfPath(failed.path));
    Expected expected =
        expectedFor(placeOf(reference.calls, static_cast<std::size_t>(k) - 1), failed.operation);
    EXPECT_EQ(result.code, expected.code);
    EXPECT_EQ(result.console, expected.console);
    nodeFiles::Outputs now = nodeFiles::readOutputs();
    const nodeFiles::Outputs& before = reference.before;
    const nodeFiles::Outputs& after = reference.after;
    nodeFiles::expectFile("daily screen", now.daily,
                          expected.dailyNew ? after.daily : before.daily);
    nodeFiles::expectFile("history", now.history,
                          expected.historyNew ? after.history : before.history);
    nodeFiles::expectFile("top-days screen", now.top, expected.topNew ? after.top : before.top);
    EXPECT_EQ(nodeFiles::listing(), nodeFiles::expectedListing(now));
    EXPECT_EQ(fault::openDescriptors(), 0);
  }
  // Every call of the run has failed once.
  EXPECT_EQ(static_cast<std::size_t>(k), reference.calls.size() + 1);
}

bool isOpening(fault::Operation operation) {
  return operation == fault::Operation::readLink || operation == fault::Operation::inspectName ||
         operation == fault::Operation::createUnnamed || operation == fault::Operation::createNew ||
         operation == fault::Operation::openFolder;
}
