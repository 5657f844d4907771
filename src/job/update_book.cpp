/*
 * Tracks one update run with three sets of names. earlier_ is the record read at construction,
 * claimed_ is every name the run wrote or kept, and written_ holds the entries for those names it
 * could stamp. Current merges them into the record to write; Checkpoint and Save write that merge.
 * RemoveUnclaimed cuts earlier_ down to the files it could not delete, so a Save after it drops
 * the removed files from the record.
 */
#include "job/update_book.h"

#include <cerrno>

#include "platform/atomic_write.h"
#include "platform/errors.h"
#include "platform/file_system.h"

namespace ql {

namespace {

// A missing or unlistable file gives false, as does any difference in size or in nanosecond time.
bool StillAsListed(const std::string& path, const TRecordEntry& entry) {
  const std::optional<TFileStamp> stamp = FileStampOf(path);
  return stamp && stamp->Size == entry.Size && stamp->MTimeNs == entry.MTimeNs;
}

}  // namespace

TUpdateBook::TUpdateBook(std::string destDir, TNote note)
    : destDir_(std::move(destDir)),
      path_(JoinPath(destDir_, kUpdateRecordName)),
      note_(std::move(note)),
      lastWrite_(std::chrono::steady_clock::now()) {
  try {
    earlier_ = ReadUpdateRecord(path_).value_or(TUpdateRecord());
  } catch (const TFileError& error) {
    // earlier_ stays empty, so UpToDate is false for every name and RemoveUnclaimed has nothing to
    // remove.
    note_(std::string(error.what()) + "; the update record is ignored and every output is made again");
  }
}

bool TUpdateBook::FolderHoldsRecord(const std::string& destDir) {
  return PathExists(JoinPath(destDir, kUpdateRecordName));
}

void TUpdateBook::RemoveLeftStagedFiles(const std::set<std::string>& names) const {
  std::set<std::string> targets = names;
  for (const auto& [name, entry] : earlier_) targets.insert(name);
  // The record's own name is a target too, so a staged copy left by an interrupted record write is
  // cleared.
  targets.insert(std::string(kUpdateRecordName));
  for (const std::string& left : LeftStagedFiles(destDir_, targets)) RemoveFile(JoinPath(destDir_, left));
}

bool TUpdateBook::UpToDate(const std::string& name, const std::string& recipe) const {
  const auto found = earlier_.find(name);
  return found != earlier_.end() && found->second.Recipe == recipe && StillAsListed(JoinPath(destDir_, name), found->second);
}

void TUpdateBook::Keep(const std::string& name) {
  claimed_.insert(name);
  if (const auto found = earlier_.find(name); found != earlier_.end()) written_[name] = found->second;
}

void TUpdateBook::Wrote(const std::string& name, const std::string& recipe) {
  claimed_.insert(name);
  // The old entry is dropped first. If the new stamp cannot be read, no entry remains, and Current
  // then erases the name from the record as well.
  written_.erase(name);
  const std::optional<TFileStamp> stamp = FileStampOf(JoinPath(destDir_, name));
  // Left out of the record (and so made again next time) when it cannot be listed.
  if (stamp && IsRecordableName(name) && IsRecordableRecipe(recipe)) {
    written_[name] = TRecordEntry{recipe, stamp->Size, stamp->MTimeNs};
  }
  dirty_ = true;
}

TUpdateRecord TUpdateBook::Current() const {
  TUpdateRecord record = earlier_;
  for (const auto& [name, entry] : written_) record[name] = entry;
  // A file this run wrote but could not list is made again next time.
  for (const std::string& name : claimed_) {
    if (written_.count(name) == 0) record.erase(name);
  }
  return record;
}

void TUpdateBook::Checkpoint() {
  // A run that only keeps files never checkpoints. Because Write resets lastWrite_ even when it
  // fails, a failed write also waits a full interval before it is tried again.
  if (!dirty_ || std::chrono::steady_clock::now() - lastWrite_ < kCheckpointInterval) return;
  Write(Current());
}

int TUpdateBook::RemoveUnclaimed() {
  int removed = 0;
  TUpdateRecord kept;  // unclaimed files that are still ours but could not be removed
  for (const auto& [name, entry] : earlier_) {
    if (claimed_.count(name) != 0) continue;
    const std::string path = JoinPath(destDir_, name);
    // A file that has changed or is gone is skipped without a copy into kept, so it drops out of
    // the record.
    if (!StillAsListed(path, entry)) continue;
    const int err = RemoveFile(path);
    if (err == 0) {
      ++removed;
    } else if (err != ENOENT) {
      kept[name] = entry;
    }
  }
  earlier_ = std::move(kept);
  return removed;
}

void TUpdateBook::Save() { Write(Current()); }

void TUpdateBook::Write(const TUpdateRecord& record) {
  lastWrite_ = std::chrono::steady_clock::now();
  try {
    WriteUpdateRecord(path_, record);
    // dirty_ is cleared only on success, so after a failure the next Checkpoint writes again.
    dirty_ = false;
  } catch (const TFileError& error) {
    // Noted once: the earlier record stays, and what it lists is checked again next time.
    if (!writeFailed_) note_(std::string(error.what()) + "; the update record could not be written");
    writeFailed_ = true;
  }
}

}  // namespace ql
