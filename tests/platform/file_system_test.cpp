/*
 * Checks the path and folder helpers of the platform layer against real entries made in temporary
 * folders: splitting names and extensions, listing regular files, counting and listing entries,
 * removing files, creating nested folders, comparing folders on disk and reading whole files. Each
 * test builds its own TTempDir, so entries made by one test never reach another. Failures are
 * checked as well: a missing folder gives an empty optional or false, and a failed read throws a
 * TFileError that carries the path.
 */
#include "platform/file_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/errors.h"
#include "support/temp_dir.h"

namespace ql {
namespace {

using test::TTempDir;
using test::WriteFile;

// The extension comes from the last dot of the final name only, so "/a.b/photo" has none and
// "photo.tar.gz" gives ".gz". A name that starts with a dot is all extension, a trailing slash
// leaves both parts empty, and "C:" is kept as part of the name.
TEST(Paths, FileNameAndExtension) {
  const struct {
    const char* path;
    const char* name;
    const char* ext;
  } cases[] = {
      {"/a/b/photo.JPG", "photo.JPG", ".JPG"}, {"photo.tar.gz", "photo.tar.gz", ".gz"},
      {"/a.b/photo", "photo", ""},             {"noext", "noext", ""},
      {"/dir/", "", ""},                       {".hidden", ".hidden", ".hidden"},
      {"C:x.bmp", "C:x.bmp", ".bmp"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
    EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
  }
  EXPECT_EQ(JoinPath("/in", "a.jpg"), "/in/a.jpg");
}

TEST(ListRegularFiles, TakesVisibleRegularFilesInByteOrder) {
  TTempDir dir;
  // The expected order is by bytes: "Z.jpg" comes before "a.jpg" because uppercase letters sort
  // first, "img10" comes before "img9" because '1' < '9', and "ä.jpg" comes last because its UTF-8
  // bytes lie above ASCII.
  for (const char* name : {"b.jpg", "Z.jpg", "a.jpg", "ä.jpg", ".hidden.jpg", "img10.jpg", "img9.jpg"}) {
    WriteFile(dir / name, "x");
  }
  // Every non-regular entry here has a .jpg name, so the listing must filter by the kind of entry
  // and not by extension.
  mkdir((dir / "folder.jpg").c_str(), 0755);
  // A link to a regular file counts as one and is listed, while the dangling link, the self-loop
  // and the fifo below are left out.
  ASSERT_EQ(symlink("a.jpg", (dir / "link.jpg").c_str()), 0);
  ASSERT_EQ(symlink("missing.jpg", (dir / "dangling.jpg").c_str()), 0);
  ASSERT_EQ(symlink("loop.jpg", (dir / "loop.jpg").c_str()), 0);
  ASSERT_EQ(mkfifo((dir / "fifo.jpg").c_str(), 0644), 0);

  const auto entries = ListRegularFiles(dir.Path());
  ASSERT_TRUE(entries);
  std::vector<std::string> names;
  for (const auto& e : *entries) names.push_back(e.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Z.jpg", "a.jpg", "b.jpg", "img10.jpg", "img9.jpg", "link.jpg", "ä.jpg"}));
  // A folder that cannot be listed gives an empty optional, which stays distinct from an empty
  // listing.
  EXPECT_FALSE(ListRegularFiles(dir / "missing"));
}

TEST(HasAnyEntry, CountsEveryEntry) {
  TTempDir dir;
  // The result is an optional bool: false for an existing empty folder, and nullopt only when the
  // folder is missing.
  EXPECT_EQ(HasAnyEntry(dir.Path()), false);
  mkdir((dir / "sub").c_str(), 0755);
  EXPECT_EQ(HasAnyEntry(dir.Path()), true);  // an empty subfolder counts
  TTempDir hidden;
  WriteFile(hidden / ".x", "");
  EXPECT_EQ(HasAnyEntry(hidden.Path()), true);  // so does a hidden file
  EXPECT_EQ(HasAnyEntry(dir / "missing"), std::nullopt);
}

TEST(ListAllNames, ListsHiddenEntriesAndFoldersInByteOrder) {
  TTempDir dir;
  WriteFile(dir / "b.jpg", "");
  WriteFile(dir / ".record", "");
  mkdir((dir / "A").c_str(), 0755);
  // Unlike ListRegularFiles, this listing includes hidden names and folders; ".record", "A",
  // "b.jpg" is their byte order.
  EXPECT_EQ(ListAllNames(dir.Path()), (std::vector<std::string>{".record", "A", "b.jpg"}));
  EXPECT_EQ(ListAllNames(dir / "missing"), std::nullopt);
}

// Only files and links go; the entry a link leads to stays.
TEST(RemoveFile, RemovesFilesAndLinksButNoOtherKindOfEntry) {
  TTempDir dir;
  WriteFile(dir / "file", "x");
  WriteFile(dir / "target", "x");
  ASSERT_EQ(symlink("target", (dir / "link").c_str()), 0);
  mkdir((dir / "folder").c_str(), 0755);
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
  const struct {
    const char* Name;
    int Result;
  } cases[] = {{"file", 0}, {"link", 0}, {"folder", EISDIR}, {"fifo", EPERM}, {"missing", ENOENT}};
  for (const auto& c : cases) EXPECT_EQ(RemoveFile(dir / c.Name), c.Result) << c.Name;
  // The link's target is still present, which shows that removing a link leaves the entry it
  // points to.
  EXPECT_EQ(test::ListNames(dir.Path()), (std::vector<std::string>{"fifo", "folder", "target"}));
}

TEST(CreateFolderWithParents, CreatesTheMissingParents) {
  TTempDir dir;
  // A trailing slash is accepted, and every missing parent on the way is created.
  EXPECT_TRUE(CreateFolderWithParents(dir / "gal/new/deep/"));
  EXPECT_TRUE(DirectoryExists(dir / "gal/new/deep"));
  EXPECT_TRUE(CreateFolderWithParents(dir / "gal"));  // existing: nothing to do
  // The empty path and the root both give false.
  EXPECT_FALSE(CreateFolderWithParents(""));
  EXPECT_FALSE(CreateFolderWithParents("/"));
  // A short relative name is a valid folder.
  const std::string cwd = CurrentDirectory();
  // A relative name is resolved against the working directory, so the test moves into the temp
  // folder and moves back afterwards.
  ASSERT_EQ(chdir(dir.Path().c_str()), 0);
  EXPECT_TRUE(CreateFolderWithParents("ab"));
  EXPECT_TRUE(DirectoryExists("ab"));
  ASSERT_EQ(chdir(cwd.c_str()), 0);
}

TEST(SameDirectory, ComparesTheFolderOnDiskNotTheText) {
  TTempDir dir;
  mkdir((dir / "in").c_str(), 0755);
  mkdir((dir / "out").c_str(), 0755);
  ASSERT_EQ(symlink("in", (dir / "alias").c_str()), 0);
  // The folders are compared on disk, so a trailing slash, a ".." detour and a symlink all match,
  // while a missing folder never does.
  EXPECT_TRUE(SameDirectory(dir / "in", dir / "in/"));
  EXPECT_TRUE(SameDirectory(dir / "in", dir / "out/../in"));
  EXPECT_TRUE(SameDirectory(dir / "in", dir / "alias"));
  EXPECT_FALSE(SameDirectory(dir / "in", dir / "out"));
  EXPECT_FALSE(SameDirectory(dir / "in", dir / "missing"));
}

TEST(ReadFileBytes, NamesTheFileOnFailure) {
  TTempDir dir;
  WriteFile(dir / "a", std::string("x\0y", 3));
  // A size of 3 shows that the read does not stop at the zero byte.
  EXPECT_EQ(ReadFileBytes(dir / "a").size(), 3u);
  try {
    ReadFileBytes(dir / "missing");
    FAIL();
  } catch (const TFileError& e) {
    EXPECT_EQ(e.File(), dir / "missing");
    // what() is the path, then ": ", then the system's text for the error.
    EXPECT_EQ(std::string(e.what()), dir / "missing" + ": No such file or directory");
  }
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
  EXPECT_THROW(ReadFileBytes(dir / "fifo"), TFileError);  // refused, never blocks
  // A folder is refused in the same way as a fifo.
  EXPECT_THROW(ReadFileBytes(dir.Path()), TFileError);
}

}  // namespace
}  // namespace ql
