#include "report/html_text.h"

#include <gtest/gtest.h>

#include "report/svg_bars.h"

namespace {

// Text from the log reaches a page only escaped: no tag, no attribute end,
// no control byte, whatever a caller typed.
TEST(HtmlText, EscapesEverythingThatCouldMeanMarkup) {
  struct Case {
    std::string text;
    std::string html;
  } cases[] = {
      {"John Smith", "John Smith"},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"a\"b'c&d", "a&quot;b&#39;c&amp;d"},
      {"\x1B[31mred", "\xEF\xBF\xBD[31mred"},
      {"J\xC3\xBCrgen", "J\xC3\xBCrgen"},  // UTF-8 stays
      {"J\x81rgen", "J\xC3\xBCrgen"},      // code page 437 becomes UTF-8
      {"\xC3", "\xE2\x94\x9C"},            // a lone lead byte is code page 437 too
      {std::string("a\0b", 3),
       "a\xEF\xBF\xBD"
       "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(htmlEscaped(c.text), c.html);
  }
}

TEST(SvgBars, DrawsOneBarEachTheBusiestMarkedAndLabelsEscaped) {
  BarChart chart{"Minutes <by> day", "minutes", {{"1", 10}, {"2", 40}, {"<3>", 0}, {"4", 20}}, 2};
  std::string svg = svgBarChart(chart);
  EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
  std::size_t bars = 0;
  for (std::size_t at = 0; (at = svg.find("<rect ", at)) != std::string::npos; ++at)
    ++bars;
  EXPECT_EQ(bars, 4u);
  EXPECT_NE(svg.find("class=\"bar top\"><title>2: 40 minutes</title>"), std::string::npos);
  EXPECT_NE(svg.find("height=\"118\" class=\"bar top\""), std::string::npos);
  EXPECT_NE(svg.find("height=\"29\" class=\"bar\"><title>1: 10"), std::string::npos);
  EXPECT_NE(svg.find("height=\"0\" class=\"bar\"><title>&lt;3&gt;: 0"), std::string::npos);
  EXPECT_EQ(svg.find("<3>"), std::string::npos);
  EXPECT_NE(svg.find("aria-label=\"Minutes &lt;by&gt; day\""), std::string::npos);
  // Every second bar is labelled: 1 and <3>, not 2 and 4.
  EXPECT_NE(svg.find("class=\"label\">1</text>"), std::string::npos);
  EXPECT_EQ(svg.find("class=\"label\">2</text>"), std::string::npos);
}

TEST(SvgBars, AnEmptyOrQuietChartDrawsNoBarHigh) {
  EXPECT_EQ(svgBarChart(BarChart{"none", "calls", {}, 1}).find("<rect"), std::string::npos);
  std::string quiet = svgBarChart(BarChart{"quiet", "calls", {{"a", 0}, {"b", 0}}, 1});
  EXPECT_EQ(quiet.find("bar top"), std::string::npos);
}

}  // namespace
