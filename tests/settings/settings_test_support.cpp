/*
 * Supplies the settings tests with printable options, the golden defaults as text and as lines,
 * line edits that return changed copies, a job whose every part holds non-default values, a
 * snapshot of that job, and a current-directory guard. The line helpers take their vectors by
 * value, so a test can derive several variants from one GoldenLines() result without altering it.
 * TTestJob builds its job on its own fake window, and Snapshot reads back both the job and that
 * window, so one equality compares a whole job before and after a load.
 */
#include "settings_test_support.h"

#include <unistd.h>

#include <stdexcept>

#include "platform/file_system.h"
#include "platform/text_lines.h"
#include "support/temp_dir.h"

namespace ql {

void PrintTo(const TGalleryOptions& o, std::ostream* out) {
  // Each code line is written verbatim between double quotes and followed by a comma, so an empty
  // block prints as {} and quotes inside a line are not escaped.
  auto block = [out](const char* name, const TCodeBlock& lines) {
    *out << " " << name << "={";
    for (const std::string& line : lines) *out << '"' << line << "\",";
    *out << "}";
  };
  *out << "{Quality=" << o.Quality << " maxWidth=" << o.maxWidth << " maxHeight=" << o.maxHeight
       << " ThumbQuality=" << o.ThumbQuality << " maxThumbSize=" << o.maxThumbSize << " Columns=" << o.Columns
       << " Rows=" << o.Rows << " UseImage=" << o.UseImage << " UseNames=" << o.UseNames << " ImageFile=\""
       << o.ImageFile << "\" UseColors=" << o.UseColors << " BGColor=" << o.BGColor << " TextColor=" << o.TextColor
       << " LinkColor=" << o.LinkColor << " VisitedColor=" << o.VisitedColor << " Rotate=" << o.Rotate
       << " StripGps=" << o.StripGps;
  block("Code1", o.Code1);
  block("Code2", o.Code2);
  block("Code3", o.Code3);
  *out << " UseImageImages=" << o.UseImageImages << " UseNamesImages=" << o.UseNamesImages
       << " ImageFileImages=\"" << o.ImageFileImages << "\" UseColorsImages=" << o.UseColorsImages
       << " BGColorImages=" << o.BGColorImages << " TextColorImages=" << o.TextColorImages
       << " LinkColorImages=" << o.LinkColorImages << " VisitedColorImages=" << o.VisitedColorImages;
  block("Code1Images", o.Code1Images);
  *out << "}";
}

}  // namespace ql

namespace ql::test {

std::string GoldenText() { return ReadFile(DataFile("settings/default.qvl")); }

std::vector<std::string> GoldenLines() { return SplitLines(GoldenText()); }

// Every line, the last one included, is followed by eol: {"a","b"} gives "a\r\nb\r\n", and an
// empty vector gives an empty string.
std::string JoinLines(const std::vector<std::string>& lines, std::string_view eol) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += eol;
  }
  return text;
}

std::vector<std::string> WithLine(std::vector<std::string> lines, std::size_t number, std::string text) {
  // at() throws std::out_of_range when number is 0 (number - 1 wraps to the largest size_t) or
  // greater than the line count.
  lines.at(number - 1) = std::move(text);
  return lines;
}

std::vector<std::string> FirstLines(std::vector<std::string> lines, std::size_t count) {
  // A count above the line count pads the result with empty strings instead of failing.
  lines.resize(count);
  return lines;
}

TGalleryOptions DistinctOptions() {
  TGalleryOptions o;
  o.Quality = 70;
  o.maxWidth = 1024;
  o.maxHeight = 768;
  o.ThumbQuality = 60;
  o.maxThumbSize = 120;
  o.Columns = 5;
  o.Rows = 7;
  o.UseImage = true;
  o.UseNames = true;
  o.ImageFile = "/home/anna/Bilder/Hintergrund für Seiten.jpg";
  o.UseColors = true;
  o.BGColor = 0x123456;
  o.TextColor = -16777201;  // top byte set: system colour 15
  o.LinkColor = 0;
  // The largest int.
  o.VisitedColor = 2147483647;
  o.Code1 = {"<html>", "  <title>x@*end/@y</title>  ", " ", "", "\ttab and trailing blank "};
  // An empty block between two filled ones.
  o.Code2 = {};
  o.Code3 = {"@*END/@", " @*end/@x", "@*end/", "ünïcödé € ✓"};
  o.UseImageImages = false;
  o.UseNamesImages = true;
  o.ImageFileImages = "";
  o.UseColorsImages = true;
  o.BGColorImages = 1;
  // The smallest int; 2147483648 does not fit in an int, so it is formed by subtraction rather
  // than by negating that literal.
  o.TextColorImages = -2147483647 - 1;
  o.LinkColorImages = 255;
  o.VisitedColorImages = 65280;
  o.Code1Images = {"@body@", "<img src=\"@image@\">"};
  o.Rotate = false;
  o.StripGps = true;
  return o;
}

// The braced list fills TJobSnapshot member by member, so its order must follow the struct's
// members; the options and folders come from the job, every control value from the fake window.
TJobSnapshot Snapshot(TGalleryJob& job, const TFakeWindowServices& ui) {
  return {job.Options,
          job.SourceDir,
          job.DestDir,
          ui.TrackBarQualityPosition(),
          ui.TrackBarThumbQualityPosition(),
          ui.MaskEditMaxWidthValue(),
          ui.MaskEditMaxHeightValue(),
          ui.MaskEditUserSizeValue(),
          ui.SortModeIndex(),
          ui.CheckBoxExifEnabled(),
          ui.EditSourceText(),
          ui.EditDestiText(),
          ui.RunButtonEnabled(),
          ui.CheckBoxRotateChecked(),
          ui.CheckBoxStripGpsChecked()};
}

TTestJob::TTestJob() {
  job.Options = DistinctOptions();
  job.SourceDir = "/remembered/source";
  job.DestDir = "/remembered/dest";
  // The numeric controls hold values other than the matching options (42 against Quality 70, 1111
  // against maxWidth 1024), so a snapshot shows whether a load wrote a value to the options, to
  // the control or to both.
  ui.SetTrackBarQualityPosition(42);
  ui.SetTrackBarThumbQualityPosition(43);
  ui.SetMaskEditMaxWidthValue(1111);
  ui.SetMaskEditMaxHeightValue(2222);
  ui.SetMaskEditUserSizeValue(333);
  ui.SetCheckBoxRotateChecked(false);
  ui.SetCheckBoxStripGpsChecked(true);
  ui.SetSortModeIndex(2);
  ui.SetEditSourceText("typed source");
  ui.SetEditDestiText("typed dest");
  ui.SetRunButtonEnabled(true);
}

// previous_ is captured before chdir; if chdir fails the constructor throws, no destructor runs,
// and the current directory stays as it was.
TCurrentDirectory::TCurrentDirectory(const std::string& dir) : previous_(CurrentDirectory()) {
  if (chdir(dir.c_str()) != 0) throw std::runtime_error("cannot change to " + dir);
}

TCurrentDirectory::~TCurrentDirectory() {
  // A destructor is implicitly noexcept, so a failed return cannot be reported by throwing;
  // aborting keeps later tests from running in the wrong directory.
  if (chdir(previous_.c_str()) != 0) std::abort();
}

}  // namespace ql::test
