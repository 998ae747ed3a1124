// The raw file store: the files of one card read, kept back in a staged
// set beside the card folder and put into it together once the read has
// succeeded, so the folder always holds one whole read.
//
// Every file of a read that belongs in the card folder goes through Store,
// the EF_<name>.bin files and any other file of that read (its card
// download file, say): it then lands with the set, or not at all.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/file_system.h"
#include "model/messages.h"

namespace velomir {

class RawFileStore {
 public:
  RawFileStore(FileSystem& files, MessageSink& messages) : files_(files), messages_(messages) {}

  // Starts the set of a new read for `cardFolder`; an unfinished set of
  // an earlier read is dropped.
  void Begin(const std::string& cardFolder);
  bool begun() const { return set_ != nullptr; }
  // The card folder of the set begun last.
  const std::string& folder() const { return folder_; }
  // One file of the set, `fileName` without a folder part.
  void Store(const std::string& fileName, const std::string& bytes);
  // Puts the set in place of the earlier read's files (`setNames`: every
  // name a read of this card may write) when the read succeeded and every
  // file was written; else drops it, leaving the folder as it was. Files
  // that could not be written are told in one message naming the folder,
  // the files and why. True when the whole set was put in place.
  bool Finish(bool readSucceeded, const std::vector<std::string>& setNames);
  // Whether the last Finish told of files that were not saved.
  bool failed() const { return failed_; }

 private:
  struct NotWritten {
    std::string name;
    WriteResult result;
    std::string cause;  // "нет места на диске"; empty when not known
  };
  void ReportNotWritten();

  FileSystem& files_;
  MessageSink& messages_;
  std::string folder_;
  std::unique_ptr<StagedFiles> set_;
  std::vector<NotWritten> notWritten_;
  bool failed_ = false;
};

}  // namespace velomir
