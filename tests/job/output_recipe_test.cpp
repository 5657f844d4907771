// The recipe of an output names everything that decides its bytes, and nothing else.
#include "job/output_recipe.h"

#include <gtest/gtest.h>

#include <set>

#include "job/update_record.h"

namespace ql {
namespace {

// Builds a base request and source stamp, then thirteen variants that each differ from the base in
// exactly one field, and requires that all fourteen recipes are different.
TEST(OutputRecipe, EveryFieldOfTheRequestAndOfTheSourceTellsRecipesApart) {
  const TOutputRequest base{"/out/photo.jpg", 800, 600, 5, 85, true};
  TFileStamp stamp;
  stamp.Size = 4817233;
  stamp.MTimeNs = 1699990000123456789;
  const std::string baseRecipe = OutputRecipe(base, "Photo.JPG", stamp);

  std::vector<std::string> recipes = {baseRecipe};
  // Each call starts again from fresh copies of the base request, stamp and name, so no change
  // carries over into a later variant.
  auto with = [&](auto change) {
    TOutputRequest out = base;
    TFileStamp source = stamp;
    std::string name = "Photo.JPG";
    change(out, source, name);
    recipes.push_back(OutputRecipe(out, name, source));
  };
  with([](TOutputRequest& o, TFileStamp&, std::string&) { o.DestPath = "/out/t_photo.jpg"; });
  with([](TOutputRequest& o, TFileStamp&, std::string&) { o.MaxWidth = 801; });
  with([](TOutputRequest& o, TFileStamp&, std::string&) { o.MaxHeight = 601; });
  with([](TOutputRequest& o, TFileStamp&, std::string&) { o.FilterIndex = 4; });
  with([](TOutputRequest& o, TFileStamp&, std::string&) { o.Quality = 86; });
  with([](TOutputRequest& o, TFileStamp&, std::string&) { o.CarryMetadata = false; });
  with([](TOutputRequest& o, TFileStamp&, std::string&) { o.Upright = false; });
  with([](TOutputRequest& o, TFileStamp&, std::string&) { o.StripGps = true; });
  with([](TOutputRequest&, TFileStamp& s, std::string&) { ++s.Size; });
  with([](TOutputRequest&, TFileStamp& s, std::string&) { ++s.MTimeNs; });
  // Only the letter case of the source name differs from the base here, so case alone must change
  // the recipe.
  with([](TOutputRequest&, TFileStamp&, std::string& n) { n = "photo.jpg"; });
  // Names that could run into the next field if they were written as they are.
  with([](TOutputRequest&, TFileStamp&, std::string& n) { n = "Photo.JPG size=1"; });
  // A destination whose text looks like the start of a further field must still give a recipe of
  // its own.
  with([](TOutputRequest& o, TFileStamp&, std::string&) { o.DestPath = "/out/photo.jpg box=1x1"; });
  // The set is only as large as the vector when no two of the fourteen recipes are equal.
  EXPECT_EQ(std::set<std::string>(recipes.begin(), recipes.end()).size(), recipes.size());
  // Every recipe, including those built from names with spaces, must also pass IsRecordableRecipe.
  for (const std::string& recipe : recipes) EXPECT_TRUE(IsRecordableRecipe(recipe)) << recipe;

  // Where the gallery lies, and the device and inode of the source, do not matter.
  TOutputRequest moved = base;
  // A new file name for the destination changed the recipe above, but a new folder with the same
  // file name must leave it unchanged.
  moved.DestPath = "/elsewhere/photo.jpg";
  TFileStamp copied = stamp;
  copied.Inode = 99;
  copied.Device = 7;
  EXPECT_EQ(OutputRecipe(moved, "Photo.JPG", copied), baseRecipe);
  // The program version is written as quorvalinde= followed by the version and a space, so a new
  // version gives every output a new recipe.
  EXPECT_NE(baseRecipe.find(std::string("quorvalinde=") + QL_VERSION + " "), std::string::npos) << baseRecipe;

  // A background's recipe depends on its path and not only on the stamp.
  EXPECT_NE(BackgroundRecipe("/home/u/sky.png", stamp), BackgroundRecipe("/home/u/sea.png", stamp));
  // A path with bytes above ASCII and a tab still gives a recipe that can be recorded.
  EXPECT_TRUE(IsRecordableRecipe(BackgroundRecipe(std::string("/home/\xC3\xA4\t/sky.png"), stamp)));
}

}  // namespace
}  // namespace ql
