// The bookkeeping of one update run in its output folder: the record the earlier runs left, what
// this run writes and keeps, and at the end the files it no longer makes and its own record.
#pragma once

#include <chrono>
#include <functional>
#include <set>
#include <string>

#include "job/update_record.h"

namespace ql {

class TUpdateBook {
 public:
  // Receives the notes of the book: a record that could not be read or written.
  using TNote = std::function<void(const std::string& text)>;

  // How long the run goes between two writes of its record while it makes files, so that a run
  // killed outright loses at most that much work.
  static constexpr std::chrono::seconds kCheckpointInterval{5};

  // Reads the record of `destDir`. A record that cannot be read is ignored with a note: every
  // output is then made again, and no file is removed.
  TUpdateBook(std::string destDir, TNote note);

  // Whether `destDir` holds an entry of the record's name.
  static bool FolderHoldsRecord(const std::string& destDir);

  // Removes the staged files that a run killed while writing left for a file named in `names`
  // or listed in the record (the record's own included), and nothing else.
  void RemoveLeftStagedFiles(const std::set<std::string>& names) const;

  // Whether the record lists `name` with `recipe`, and the file is still of the size and
  // modification time it lists.
  bool UpToDate(const std::string& name, const std::string& recipe) const;

  // This run keeps the file `name` as it is (its entry in the record, if any, stays).
  void Keep(const std::string& name);
  // This run wrote the file `name` from `recipe`; its size and time are read now.
  void Wrote(const std::string& name, const std::string& recipe);

  // Writes the record of the run so far when this run wrote files since the record was last
  // written and kCheckpointInterval has passed since then.
  void Checkpoint();

  // For a run that wrote its whole gallery: removes the files the earlier record lists that
  // this run neither wrote nor kept, as long as they are still as the record lists them (a file
  // changed since is someone else's now and is left alone). Returns how many were removed.
  int RemoveUnclaimed();

  // Writes the record: this run's files, and the files of the earlier record that this run did
  // not reach, as they were, so that the next run goes on from there (after RemoveUnclaimed only
  // those that could not be removed are left). A failure is noted, not raised.
  void Save();

 private:
  TUpdateRecord Current() const;
  void Write(const TUpdateRecord& record);

  std::string destDir_;
  std::string path_;
  TNote note_;
  TUpdateRecord earlier_;          // the record the run found
  TUpdateRecord written_;          // the files this run wrote or kept, with their entries
  std::set<std::string> claimed_;  // every name this run wrote or kept
  bool dirty_ = false;             // files written since the record was last written
  bool writeFailed_ = false;
  std::chrono::steady_clock::time_point lastWrite_;
};

}  // namespace ql
