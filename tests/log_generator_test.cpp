// The log generator that the tests, the demo and the benchmark rely on.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "log/date_text.h"
#include "loggen/log_generator.h"

namespace {

LogGeneratorOptions optionsFor(std::uint64_t seed, std::uint64_t size) {
  LogGeneratorOptions options;
  options.seed = seed;
  options.targetBytes = size;
  options.lastDay = calendarDateFromYmd(2026, 12, 19);
  return options;
}

TEST(LogGenerator, SameSeedGivesSameBytesAndOtherSeedsOthers) {
  const std::uint64_t sizes[] = {300, 20000, 400000};
  for (std::uint64_t size : sizes) {
    SCOPED_TRACE(size);
    std::string first = generateLog(optionsFor(7, size));
    EXPECT_EQ(first, generateLog(optionsFor(7, size)));
    EXPECT_NE(first, generateLog(optionsFor(8, size)));
  }
}

TEST(LogGenerator, StreamedLogIsTheSameAsTheLogInMemory) {
  LogGeneratorOptions options = optionsFor(3, 2500000);
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(writeLog(options, file));
  std::string streamed;
  std::rewind(file);
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
    streamed.append(buffer, n);
  std::fclose(file);
  EXPECT_EQ(streamed, generateLog(options));
}

// Exact sizes, CR LF after every line, and a time stamp in columns 0 to 4
// with a blank after it on every line long enough to hold one.
TEST(LogGenerator, LogHasTheTargetSizeAndWellFormedLines) {
  const std::uint64_t sizes[] = {0, 1, 2, 7, 8, 100, 5000, 123457, 1u << 20};
  for (std::uint64_t size : sizes) {
    SCOPED_TRACE(size);
    std::string log = generateLog(optionsFor(11, size));
    ASSERT_EQ(log.size(), size);
    std::size_t start = 0;
    while (start < log.size()) {
      std::size_t end = log.find('\n', start);
      ASSERT_NE(end, std::string::npos) << "no line end after offset " << start;
      std::string line = log.substr(start, end - start);
      if (line.size() >= 6) {
        EXPECT_TRUE(line[0] >= '0' && line[0] <= '2' && line[2] == ':' && line[5] == ' ') << line;
        ASSERT_EQ(line.back(), '\r') << line;
        EXPECT_EQ(line.find('\r'), line.size() - 1) << line;
      }
      start = end + 1;
    }
  }
}

// The dates at column 6 run day by day, without a gap, up to the last day
// and then the next day's date line at midnight.
// The date texts that stand at column 6, each once, in the order they come.
std::vector<std::string> datesOf(const std::string& log) {
  std::vector<std::string> dates;
  for (std::size_t start = 0; start < log.size();) {
    std::size_t end = log.find("\r\n", start);
    if (end > start + 6 && log[start + 6] >= '0' && log[start + 6] <= '9') {
      std::string date = log.substr(start + 6, end - start - 6);
      if (dates.empty() || dates.back() != date)
        dates.push_back(date);
    }
    start = end + 2;
  }
  return dates;
}

TEST(LogGenerator, DaysRunInCalendarOrderUpToTheLastDay) {
  std::vector<std::string> dates = datesOf(generateLog(optionsFor(5, 1500000)));
  ASSERT_GT(dates.size(), 5u);
  CalendarDate expected = calendarDateFromYmd(2026, 12, 20);
  for (std::size_t i = dates.size(); i-- > 0;) {
    char text[dateTextSize];
    formatDateText(expected, text);
    ASSERT_EQ(dates[i], text) << "date " << i << " of " << dates.size();
    expected = previousDay(expected);
  }
}

// A span of whole days: the first date line is the first day's, and the
// log begins with that day's first line rather than with filler.  The day
// after the last stands in the log too, as its midnight lines do.
TEST(LogGenerator, ASpanOfDaysHoldsExactlyThoseDays) {
  struct Case {
    int days;
    const char* first;
  } cases[] = {{1, "19th December, 2026"}, {3, "17th December, 2026"}, {40, "10th November, 2026"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.days);
    LogGeneratorOptions options = optionsFor(9, 0);
    options.dayCount = c.days;
    std::string log = generateLog(options);
    std::vector<std::string> dates = datesOf(log);
    ASSERT_FALSE(dates.empty());
    EXPECT_EQ(dates.front(), c.first);
    EXPECT_EQ(dates.back(), "20th December, 2026");
    EXPECT_EQ(dates.size(), static_cast<std::size_t>(c.days) + 1);
    EXPECT_NE(log.compare(0, 6, "00:59 "), 0) << "no filler in front";
  }
}

}  // namespace
