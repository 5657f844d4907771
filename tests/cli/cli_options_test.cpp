/*
 * Checks ParseCommandLine and UsageText: every option read into TCliOptions, values out of range
 * or in a loose form refused with an error text, and the help naming each option. Each check
 * parses a fresh argument list, so nothing carries over between cases.
 */
#include "cli/cli_options.h"

#include <gtest/gtest.h>

namespace ql::cli {
namespace {

TEST(CliOptions, ReadsEveryOption) {
  // Both ways of giving a value appear, "--name value" and "--name=value", and so do the limits
  // still taken: quality 100, thumb quality 1, max width 0, max height 9999 and thumb size 999.
  const TParseResult r = ParseCommandLine({"-i", "in", "--output=out", "-s", "my.qvl", "--filter", "boxfilter",
                                           "--sort", "name-desc", "--no-exif", "--pages-only", "--quality", "100",
                                           "--thumb-quality=1", "--max-width", "0", "--max-height", "9999",
                                           "--thumb-size", "999", "-y", "--open", "--save-settings", "x.qvl",
                                           "-j", "3", "--no-rotate", "--strip-gps", "--update", "--keep-going"});
  ASSERT_EQ(r.Error, "");
  const TCliOptions& o = r.Options;
  EXPECT_EQ(o.Input, "in");
  EXPECT_EQ(o.Output, "out");
  EXPECT_EQ(o.Settings, "my.qvl");
  // A filter may be given by name in any case or by number: boxfilter gives 3 here, LANCZOS3FILTER
  // gives 5, and 6 stays 6.
  EXPECT_EQ(o.Filter, 3);
  EXPECT_EQ(o.Sort, 3);
  EXPECT_TRUE(o.NoExif && o.PagesOnly && o.Yes && o.Open && o.Update && o.KeepGoing);
  EXPECT_EQ(o.Quality, 100);
  EXPECT_EQ(o.ThumbQuality, 1);
  EXPECT_EQ(o.MaxWidth, 0);
  EXPECT_EQ(o.MaxHeight, 9999);
  EXPECT_EQ(o.ThumbSize, 999);
  EXPECT_EQ(o.SaveSettings, "x.qvl");
  EXPECT_EQ(o.Jobs, 3);
  EXPECT_TRUE(o.NoRotate && o.StripGps);
  EXPECT_FALSE(ParseCommandLine({}).Options.NoRotate || ParseCommandLine({}).Options.StripGps);
  EXPECT_EQ(ParseCommandLine({"--jobs=256"}).Options.Jobs, 256);
  EXPECT_EQ(ParseCommandLine({"--filter", "6"}).Options.Filter, 6);
  EXPECT_EQ(ParseCommandLine({"--filter", "LANCZOS3FILTER"}).Options.Filter, 5);
  // --inspect takes every argument after it as a file, even one that looks like an option.
  EXPECT_EQ(ParseCommandLine({"--inspect", "a.jpg", "-y"}).Options.Inspect,
            (std::vector<std::string>{"a.jpg", "-y"}));
}

TEST(CliOptions, RefusesWhatIsOutOfRangeOrUnknown) {
  // Numbers must be plain digits within range, with no sign and no leading space. Switches take no
  // value, an option that needs a value refuses to stand last, and a bare word is refused.
  const std::vector<std::vector<std::string>> bad = {
      {"--quality", "0"},        {"--quality", "101"},      {"--thumb-quality", "abc"}, {"--max-width", "10000"},
      {"--max-height", "-1"},    {"--thumb-size", "1000"},  {"--quality", "+50"},       {"--quality", " 50"},
      {"--filter", "7"},         {"--filter", "lanczos"},   {"--sort", "date"},         {"--frobnicate"},
      {"-i"},                    {"--yes=1"},               {"--inspect"},              {"extra"},
      {"--jobs", "0"},           {"-j", "257"},             {"--jobs"},                 {"--update=yes"},
  };
  for (const auto& args : bad) {
    EXPECT_NE(ParseCommandLine(args).Error, "") << args[0] << (args.size() > 1 ? " " + args[1] : "");
  }
}

TEST(CliOptions, HelpNamesEveryOption) {
  const std::string usage = UsageText();
  for (const char* option : {"-i, --input", "-o, --output", "-s, --settings", "--filter", "--sort", "--no-exif",
                             "--no-rotate", "--strip-gps", "--pages-only", "--update", "--keep-going", "--quality",
                             "--thumb-quality", "--max-width", "--max-height", "--thumb-size", "-j, --jobs",
                             "-y, --yes", "--open", "--save-settings", "--inspect", "-h, --help", "--version"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace ql::cli
