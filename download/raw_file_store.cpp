// The raw file store: every file a driver or workshop plan read, written
// byte for byte into a folder per card number under the upload folder, the
// files of one read put in place together.
#include "download/raw_file_store.h"

#include <array>

#include "download/read_workflow.h"

namespace velomir {

namespace {

// A folder text already ending in "/" serves as its own separator.
std::string JoinPath(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// "Невозможно создать файл: EF_ICC.bin" or, for several, "Невозможно
// создать файлы: EF_ICC.bin, EF_IC.bin".
std::string ReasonLine(const char* one, const char* several,
                       const std::vector<std::string>& names) {
  std::string line = names.size() == 1 ? one : several;
  for (std::size_t i = 0; i < names.size(); ++i) line += (i == 0 ? "" : ", ") + names[i];
  return line;
}

}  // namespace

void RawFileStore::Begin(const std::string& cardFolder) {
  folder_ = cardFolder;
  set_ = files_.StageFiles(cardFolder);
  notWritten_.clear();
}

void RawFileStore::Store(const std::string& fileName, const std::string& bytes) {
  if (!set_) return;
  const WriteResult result = set_->Add(fileName, bytes);
  if (result != WriteResult::Ok) notWritten_.emplace_back(fileName, result);
}

bool RawFileStore::Finish(bool readSucceeded, const std::vector<std::string>& setNames) {
  if (!set_) return false;
  // A set with a file missing is no whole read either: the earlier one stays.
  bool placed = false;
  if (readSucceeded && notWritten_.empty()) {
    for (const std::string& name : set_->Commit(setNames)) {
      notWritten_.emplace_back(name, WriteResult::CannotCreate);
    }
    placed = notWritten_.empty();
  }
  set_.reset();
  if (!notWritten_.empty()) ReportNotWritten();
  notWritten_.clear();
  return placed;
}

// One message for the whole read: the folder, then the files by reason.
void RawFileStore::ReportNotWritten() {
  std::vector<std::string> cannotCreate;
  std::vector<std::string> writeFailed;
  std::vector<std::string> readOnly;
  for (const auto& [name, result] : notWritten_) {
    if (result == WriteResult::WriteFailed) {
      writeFailed.push_back(name);
    } else if (result == WriteResult::ReadOnly) {
      readOnly.push_back(name);
    } else {
      cannotCreate.push_back(name);
    }
  }
  std::string text = "Файлы карты не сохранены в папке " + folder_;
  if (!cannotCreate.empty()) {
    text += "\n" + ReasonLine("Невозможно создать файл: ", "Невозможно создать файлы: ",
                              cannotCreate);
  }
  if (!writeFailed.empty()) {
    text += "\n" + ReasonLine("Ошибка записи в файл: ", "Ошибка записи в файлы: ", writeFailed);
  }
  if (!readOnly.empty()) {
    text += "\n" + ReasonLine("Файл только для чтения: ", "Файлы только для чтения: ", readOnly);
  }
  messages_.Show(Message{text, "Ошибка", MessageIcon::Error});
}

void ReadWorkflow::BeginRawFiles() {
  rawFiles_.Begin(JoinPath(settings_.uploadFolder,
                           CardFolderName(card_.data().CardNumberText, cardNumberBytes_)));
}

void ReadWorkflow::StoreRawFile(const std::string& fileName, const uint8_t* data,
                                uint32_t byteCount) {
  if (!settings_.saveToDisk) return;
  if (!rawFiles_.begun()) BeginRawFiles();
  rawFiles_.Store(fileName, std::string(reinterpret_cast<const char*>(data), byteCount));
}

}  // namespace velomir
