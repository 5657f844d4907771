/*
 * Turns the argument list of quorvalinde-cli into a TCliOptions record and supplies the usage text
 * and the filter names. ParseCommandLine first maps a short name to its long one and splits
 * "--name=value", then looks the name up in two tables. A flag sets a bool field, and an option
 * with a value runs a setter that stores the parsed value and returns an error text. The first
 * error ends the parse; TParseResult.Error holds it, and the options set before it stay set.
 * --inspect takes every remaining argument as a file and ends the parse.
 */
#include "cli/cli_options.h"

#include <functional>
#include <map>

#include "platform/int_conversion.h"
#include "platform/text_encoding.h"

namespace ql::cli {

// The index of each name is the number that --filter accepts and the usage text lists, so 5 and
// "Lanczos3Filter" both pick the same entry; ParseFilter compares these names without regard to
// ASCII case.
const char* const kFilterNames[7] = {"SplineFilter", "BellFilter",     "TriangleFilter", "BoxFilter",
                                     "HermiteFilter", "Lanczos3Filter", "MitchellFilter"};

std::string UsageText() {
  return R"(Usage: quorvalinde-cli [options]
Builds a web gallery from the photographs of a folder (JPEG, PNG, WebP, TIFF, HEIC, AVIF,
BMP): resized JPEG copies, thumbnails, index pages (page1.htm ...) and one page per image
(img1.htm ...).

  -i, --input DIR          input folder (default: the source folder of the file given with -s)
  -o, --output DIR         output folder (default: the destination folder of the file given with -s)
  -s, --settings FILE      load a settings file (.qvl) after the start-up defaults
      --filter NAME|0-6    resampling filter of the resized copies (default Lanczos3Filter):
                           0 SplineFilter, 1 BellFilter, 2 TriangleFilter, 3 BoxFilter,
                           4 HermiteFilter, 5 Lanczos3Filter, 6 MitchellFilter
      --sort ORDER         date-asc, date-desc, name-asc or name-desc
                           (default: the sort order of the loaded settings)
      --no-exif            run with "use EXIF fileinfo if possible" unticked
      --no-rotate          keep photos as stored, whatever their EXIF orientation says
                           (default: turn them upright)
      --strip-gps          remove the GPS position from the EXIF block of the copies
      --pages-only         "create only webpages": write the pages, no images
      --update             "only convert new and changed photos": make again only the copies
                           and thumbnails whose photo, settings or file changed, and remove the
                           files of removed photos and surplus pages; the record of what made
                           each file is kept in the output folder as .quorvalinde-update
      --keep-going         "skip photos that cannot be read": such a photo is left out of the
                           gallery and named, the others make a whole gallery; exit status 1
      --quality N          JPEG quality of the resized copies, 1 to 100
      --thumb-quality N    JPEG quality of the thumbnails, 1 to 100
      --max-width N        largest width of a resized copy, 0 to 9999
      --max-height N       largest height of a resized copy, 0 to 9999
      --thumb-size N       largest side of a thumbnail, 0 to 999
  -j, --jobs N             convert N photos at once, 1 to 256 (default: one per processor)
  -y, --yes                answer OK to the warnings (non-empty output folder, create folder)
      --open               open page1.htm in the default browser at the end
      --save-settings FILE write the effective settings to FILE; a run follows only when an
                           input folder is known (given with -i or loaded with -s)
      --inspect FILE...    print what the metadata reader finds in each file, one JSON line each
  -h, --help               show this text
      --version            show the version

At start-up default.qvl of the current directory is loaded when it exists (its folders are
not used). Exit status: 0 success, 1 failure (also a gallery that left photos out), 2 usage
error, 130 cancelled (Ctrl-C).
)";
}

namespace {

// Only plain decimal digits pass the loop, so a sign, a space or a "0x" is refused before
// StrictInt sees the text. The range is inclusive: with 1 to 100, "100" gives 100 and "101" gives
// nullopt.
std::optional<int> ParseNumber(const std::string& text, int low, int high) {
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  const auto value = StrictInt(text);
  // The loop lets an empty text through, so it is refused here, along with any text StrictInt does
  // not accept.
  if (text.empty() || !value || *value < low || *value > high) return std::nullopt;
  return *value;
}

// A digit string is tried as an index first, so "5" gives 5. Any other text is compared with the
// names, so "boxfilter" gives 3. An out-of-range number such as "7" falls through to the name
// comparison and fails there.
std::optional<int> ParseFilter(const std::string& text) {
  if (const auto index = ParseNumber(text, 0, 6)) return index;
  const std::string lower = AsciiLowerCase(text);
  for (int i = 0; i < 7; ++i) {
    if (lower == AsciiLowerCase(kFilterNames[i])) return i;
  }
  return std::nullopt;
}

// The match is exact and case-sensitive; the numbers follow the order of the usage text, date-asc
// 0 to name-desc 3.
std::optional<int> ParseSort(const std::string& text) {
  static const std::map<std::string, int> kOrders = {
      {"date-asc", 0}, {"date-desc", 1}, {"name-asc", 2}, {"name-desc", 3}};
  const auto found = kOrders.find(text);
  return found == kOrders.end() ? std::nullopt : std::optional<int>(found->second);
}

}  // namespace

// The setters and the flag pointers refer to fields of this call's result, which is why the tables
// are built anew on each call. An empty list gives all defaults and an empty Error.
TParseResult ParseCommandLine(const std::vector<std::string>& args) {
  TParseResult result;
  TCliOptions& o = result.Options;

  using Setter = std::function<std::string(const std::string&)>;  // returns an error text
  // This setter stores the value unchecked and never fails, so "--input=" sets Input to an empty
  // string.
  auto text = [](std::optional<std::string>& field) -> Setter {
    return [&field](const std::string& value) {
      field = value;
      return std::string();
    };
  };
  // This setter stores the parse result even when it fails, leaving the field empty, and reports
  // for example "--quality must be a whole number from 1 to 100, not 'abc'". `what` is captured by
  // value because the setter outlives this call of `number`.
  auto number = [](std::optional<int>& field, int low, int high, std::string what) -> Setter {
    return [&field, low, high, what](const std::string& value) {
      field = ParseNumber(value, low, high);
      return field ? std::string()
                   : what + " must be a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                         ", not '" + value + "'";
    };
  };
  // These are the options that need a value; each setter returns an empty text on success or the
  // error to report.
  const std::map<std::string, Setter> withValue = {
      {"--input", text(o.Input)},
      {"--output", text(o.Output)},
      {"--settings", text(o.Settings)},
      {"--save-settings", text(o.SaveSettings)},
      {"--filter",
       [&o](const std::string& value) {
         o.Filter = ParseFilter(value);
         return o.Filter ? std::string() : "unknown filter '" + value + "' (0 to 6 or a filter name)";
       }},
      {"--sort",
       [&o](const std::string& value) {
         o.Sort = ParseSort(value);
         return o.Sort ? std::string() : "unknown sort order '" + value + "' (date-asc, date-desc, name-asc, name-desc)";
       }},
      {"--quality", number(o.Quality, 1, 100, "--quality")},
      {"--thumb-quality", number(o.ThumbQuality, 1, 100, "--thumb-quality")},
      {"--max-width", number(o.MaxWidth, 0, 9999, "--max-width")},
      {"--max-height", number(o.MaxHeight, 0, 9999, "--max-height")},
      {"--thumb-size", number(o.ThumbSize, 0, 999, "--thumb-size")},
      {"--jobs", number(o.Jobs, 1, 256, "--jobs")},
  };
  // These point into the options, and a flag given twice simply sets its field twice.
  const std::map<std::string, bool*> flags = {
      {"--no-exif", &o.NoExif},         {"--no-rotate", &o.NoRotate},   {"--strip-gps", &o.StripGps},
      {"--pages-only", &o.PagesOnly},   {"--update", &o.Update},        {"--keep-going", &o.KeepGoing},
      {"--yes", &o.Yes},                {"--open", &o.Open},            {"--help", &o.Help},
      {"--version", &o.Version},
  };
  // Only a whole argument is matched, so "-j4" or a combined "-yh" is not translated and ends as
  // an unknown option.
  const std::map<std::string, std::string> shortNames = {
      {"-i", "--input"}, {"-o", "--output"}, {"-s", "--settings"},
      {"-y", "--yes"},   {"-h", "--help"},    {"-j", "--jobs"}};

  for (std::size_t k = 0; k < args.size(); ++k) {
    std::string arg = args[k];
    // Translating first lets "-j 4" take the same path as "--jobs 4".
    if (const auto found = shortNames.find(arg); found != shortNames.end()) arg = found->second;
    std::optional<std::string> inlineValue;
    // Only a long form is split, at the first '=', so the value may itself hold '=':
    // "--output=a=b" gives the value "a=b".
    if (arg.rfind("--", 0) == 0) {
      if (const auto eq = arg.find('='); eq != std::string::npos) {
        inlineValue = arg.substr(eq + 1);
        arg.resize(eq);
      }
    }
    // Every argument after --inspect is a file name, even one that looks like an option; options
    // parsed before it stay set.
    if (arg == "--inspect") {
      if (inlineValue) o.Inspect.push_back(*inlineValue);
      while (k + 1 < args.size()) o.Inspect.push_back(args[++k]);
      if (o.Inspect.empty()) result.Error = "--inspect needs at least one file";
      return result;
    }
    // A flag with an inline value, such as "--yes=1", is a usage error rather than being ignored.
    if (const auto flag = flags.find(arg); flag != flags.end()) {
      if (inlineValue) {
        result.Error = arg + " takes no value";
        return result;
      }
      *flag->second = true;
      continue;
    }
    // The value is the next argument even when it starts with '-', so "--input --yes" sets Input
    // to "--yes". An option given twice keeps the last value.
    if (const auto option = withValue.find(arg); option != withValue.end()) {
      std::string value;
      if (inlineValue) {
        value = *inlineValue;
      } else if (k + 1 < args.size()) {
        value = args[++k];
      } else {
        result.Error = arg + " needs a value";
        return result;
      }
      result.Error = option->second(value);
      if (!result.Error.empty()) return result;
      continue;
    }
    // The message quotes the argument as typed, not its translated or split form.
    result.Error = "unknown option '" + args[k] + "'";
    return result;
  }
  return result;
}

}  // namespace ql::cli
