// Runs over real files whose file system fails part-way: the output folder turns read-only, the
// disk fills up, a source vanishes or turns unreadable after the scan. Each run must end with an
// error naming the file and the cause, and every output of an earlier run must be either still
// as it was or wholly replaced; no partial or temporary file may be left.
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <random>

#include "imaging/bitmap.h"
#include "imaging/convert_photo.h"
#include "imaging/jpeg_codec.h"
#include "job/gallery_job.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "settings/default_options.h"
#include "support/fake_window_services.h"
#include "support/temp_dir.h"

namespace ql {
namespace {

using test::ReadFile;
using test::TFakeWindowServices;
using test::TTempDir;
using test::WriteFile;

using TFolderSnapshot = std::map<std::string, std::string>;

TFolderSnapshot SnapshotOf(const std::string& dir) {
  TFolderSnapshot files;
  for (const std::string& name : test::ListNames(dir)) files[name] = ReadFile(JoinPath(dir, name));
  return files;
}

// A JPEG of `w` × `h` pixels; `noise` makes it nearly incompressible (about a byte a pixel).
std::string Photo(int w, int h, unsigned seed, bool noise = false) {
  TBitmap b;
  b.SetSize(w, h);
  std::mt19937 random(seed);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = b.ScanLine(y);
    for (int x = 0; x < w * 3; ++x) {
      row[x] = noise ? static_cast<std::uint8_t>(random()) : static_cast<std::uint8_t>((x * 3 + y * 5 + seed * 40) % 256);
    }
  }
  const std::vector<std::uint8_t> bytes = EncodeJpeg(b, noise ? 100 : 80);
  return std::string(bytes.begin(), bytes.end());
}

bool DecodesWhole(const std::string& bytes) {
  TBitmap b;
  try {
    DecodeJpeg(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), b, 100, 0);
  } catch (const TError&) {
    return false;
  }
  return b.Width() > 0;
}

// Mounts made by this test process live in a mount namespace of its own, so they end with the
// process even if it dies. False when the process may not mount (no CAP_SYS_ADMIN).
bool PrivateMountNamespace() {
  static const bool ok = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  return ok;
}

// Undoes a mount over a test folder before the folder is removed.
class TMountOver {
 public:
  explicit TMountOver(std::string path) : path_(std::move(path)) {}
  ~TMountOver() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  }
  TMountOver(const TMountOver&) = delete;
  TMountOver& operator=(const TMountOver&) = delete;

  bool Tmpfs(const char* options) {
    mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", 0, options) == 0;
    return mounted_;
  }
  // The folder seen through a read-only bind mount of itself.
  bool ReadOnly() {
    if (mount(path_.c_str(), path_.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    mounted_ = true;
    return mount(nullptr, path_.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  std::string path_;
  bool mounted_ = false;
};

struct GalleryFaults : ::testing::Test {
  GalleryFaults() : job(ui) {
    SetDefaultOptions(job.Options);
    mkdir(In().c_str(), 0755);
    mkdir(Out().c_str(), 0755);
    ui.SetEditSourceText(In());
    ui.SetEditDestiText(Out());
    // One photo at a time, so that the photos are converted in their order. The real
    // conversion, with a fault before the conversion of photo `faultAt` (1-based), made once the
    // run has put the files of the photos before it in place (it shows their successor's label).
    job.Jobs = 1;
    ui.OnProcessMessages = [this](TFakeWindowServices& fake) { labelled = static_cast<int>(fake.Labels.size()); };
    job.Steps.ConvertPhoto = [this](const TPhotoRequest& request, TConversionWorkspace& workspace,
                                    const std::atomic<bool>* stop) {
      if (++conversions == faultAt && fault) {
        for (int wait = 0; labelled < faultAt && wait < 10000; ++wait) usleep(1000);
        fault();
      }
      return ConvertPhoto(request, workspace, stop);
    };
  }

  std::string In() const { return dir / "in"; }
  std::string Out() const { return dir / "out"; }
  static std::string Name(int i) { return "p" + std::to_string(i) + ".jpg"; }

  // A run that must end with an error; returns it.
  TFileError FailingRun() {
    ui.Labels.clear();
    labelled = 0;
    try {
      job.RunGallery();
    } catch (const TFileError& e) {
      return e;
    }
    ADD_FAILURE() << "the run reported no error";
    return TFileError("", "");
  }
  void CompleteRun() {
    ui.Labels.clear();
    conversions = 0;
    ASSERT_EQ(job.RunGallery().Status, TRunStatus::Completed);
    conversions = 0;
  }

  TTempDir dir;
  TFakeWindowServices ui;
  TGalleryJob job;
  std::atomic<int> conversions = 0;  // counted on the worker
  std::atomic<int> labelled = 0;     // images whose turn the run has reached
  int faultAt = 0;
  std::function<void()> fault;
};

// Both outputs of image i are those of the earlier run, or both are the new ones: the resized
// copy is the (fitting) source byte for byte and the thumbnail decodes.
void ExpectOldOrWhole(const TFolderSnapshot& before, const TFolderSnapshot& after, const std::string& in, int images) {
  for (int i = 1; i <= images; ++i) {
    const std::string copy = "p" + std::to_string(i) + ".jpg", thumb = "t_" + copy;
    ASSERT_TRUE(after.count(copy) && after.count(thumb)) << copy;
    if (after.at(copy) == before.at(copy)) {
      EXPECT_TRUE(after.at(thumb) == before.at(thumb) || DecodesWhole(after.at(thumb))) << thumb;
    } else {
      EXPECT_EQ(after.at(copy), ReadFile(JoinPath(in, copy))) << copy;
      EXPECT_TRUE(DecodesWhole(after.at(thumb))) << thumb;
    }
  }
}

TEST_F(GalleryFaults, OutputFolderTurningReadOnlyEndsTheRunNamingTheFileAndKeepsTheEarlierGallery) {
  if (geteuid() == 0 && !PrivateMountNamespace()) GTEST_SKIP() << "running as root without the right to mount";
  for (int i = 1; i <= 4; ++i) WriteFile(In() + "/" + Name(i), Photo(60, 40, static_cast<unsigned>(i)));
  CompleteRun();
  const TFolderSnapshot before = SnapshotOf(Out());

  // New pictures under the same names; the folder turns read-only before the third image.
  for (int i = 1; i <= 4; ++i) WriteFile(In() + "/" + Name(i), Photo(70, 50, static_cast<unsigned>(i + 10)));
  TMountOver mountOver(Out());
  bool readOnly = false;
  faultAt = 3;
  // chmod does not stop root from writing; a read-only bind mount does.
  fault = [&] { readOnly = geteuid() == 0 ? mountOver.ReadOnly() : chmod(Out().c_str(), 0555) == 0; };
  const TFileError error = FailingRun();
  if (geteuid() != 0) chmod(Out().c_str(), 0755);
  ASSERT_TRUE(readOnly);

  EXPECT_EQ(error.File(), Out() + "/p3.jpg");
  EXPECT_EQ(error.Reason(), geteuid() == 0 ? std::strerror(EROFS) : std::strerror(EACCES));
  const TFolderSnapshot after = SnapshotOf(Out());
  ExpectOldOrWhole(before, after, In(), 4);
  // The first two images were done anew, the others and every page are as they were.
  EXPECT_NE(after.at("p2.jpg"), before.at("p2.jpg"));
  for (const char* name : {"p3.jpg", "t_p3.jpg", "p4.jpg", "page1.htm", "img1.htm", "img4.htm"}) {
    EXPECT_EQ(after.at(name), before.at(name)) << name;
  }
  std::vector<std::string> names, namesBefore;
  for (const auto& [name, bytes] : after) names.push_back(name);
  for (const auto& [name, bytes] : before) namesBefore.push_back(name);
  EXPECT_EQ(names, namesBefore);  // no temporary file left behind
}

TEST_F(GalleryFaults, AFullDiskEndsTheRunNamingTheFileAndLeavesNoPartialFile) {
  if (!PrivateMountNamespace()) GTEST_SKIP() << "this process may not mount a small tmpfs";
  TMountOver mountOver(Out());
  ASSERT_TRUE(mountOver.Tmpfs("size=2m,mode=0755"));

  constexpr int kImages = 6;
  for (int i = 1; i <= kImages; ++i) WriteFile(In() + "/" + Name(i), Photo(60, 40, static_cast<unsigned>(i)));
  CompleteRun();
  const TFolderSnapshot before = SnapshotOf(Out());

  // Photos that fit the 800 × 600 box are copied as they are: six of these need twice the room.
  std::size_t total = 0;
  for (int i = 1; i <= kImages; ++i) {
    const std::string photo = Photo(800, 600, static_cast<unsigned>(i), true);
    total += photo.size();
    WriteFile(In() + "/" + Name(i), photo);
  }
  ASSERT_GT(total, std::size_t{4} << 20);
  const TFileError error = FailingRun();
  EXPECT_EQ(error.Reason(), std::strerror(ENOSPC));
  EXPECT_EQ(ExtractFileName(error.File()).substr(0, 1), "p") << error.what();

  const TFolderSnapshot after = SnapshotOf(Out());
  ExpectOldOrWhole(before, after, In(), kImages);
  for (const char* name : {"page1.htm", "img1.htm", "img6.htm"}) EXPECT_EQ(after.at(name), before.at(name)) << name;
  EXPECT_EQ(after.size(), before.size());  // no temporary file left behind
  EXPECT_NE(after.at(std::string(ExtractFileName(error.File()))),
            ReadFile(In() + "/" + std::string(ExtractFileName(error.File()))));
}

TEST_F(GalleryFaults, ASourceThatChangesAfterTheScanEndsTheRunNamingIt) {
  struct TCase {
    const char* Name;
    std::function<void(const std::string& path)> Change;
    std::string Reason;
  };
  std::vector<TCase> cases = {
      {"vanished", [](const std::string& p) { EXPECT_EQ(unlink(p.c_str()), 0); }, std::strerror(ENOENT)},
      {"now a FIFO", [](const std::string& p) { EXPECT_EQ(unlink(p.c_str()) | mkfifo(p.c_str(), 0644), 0); },
       "not a regular file"},
      {"now a symbolic link loop",
       [](const std::string& p) { EXPECT_EQ(unlink(p.c_str()) | symlink(p.c_str(), p.c_str()), 0); },
       std::strerror(ELOOP)},
      {"now a folder", [](const std::string& p) { EXPECT_EQ(unlink(p.c_str()) | mkdir(p.c_str(), 0755), 0); },
       "not a regular file"},
  };
  // Root reads a file whatever its mode.
  if (geteuid() != 0) {
    cases.push_back({"unreadable", [](const std::string& p) { EXPECT_EQ(chmod(p.c_str(), 0), 0); },
                     std::strerror(EACCES)});
  }
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTempDir run;
    mkdir((run / "in").c_str(), 0755);
    mkdir((run / "out").c_str(), 0755);
    ui.SetEditSourceText(run / "in");
    ui.SetEditDestiText(run / "out");
    for (int i = 1; i <= 3; ++i) WriteFile(run / ("in/" + Name(i)), Photo(60, 40, static_cast<unsigned>(i)));
    fault = nullptr;
    CompleteRun();
    const TFolderSnapshot before = SnapshotOf(run / "out");

    const std::string victim = run / "in/p2.jpg";
    faultAt = 2;  // the second photo
    fault = [&] { c.Change(victim); };
    const TFileError error = FailingRun();
    EXPECT_EQ(error.File(), victim);
    EXPECT_EQ(error.Reason(), c.Reason);
    EXPECT_EQ(SnapshotOf(run / "out"), before);
  }
}

}  // namespace
}  // namespace ql
