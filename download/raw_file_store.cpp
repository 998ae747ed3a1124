// The raw file store: every file a driver or workshop plan read, written
// byte for byte into a folder per card number under the upload folder, the
// files of one read put in place together.
#include "download/raw_file_store.h"

#include <algorithm>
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
// создать файлы: EF_ICC.bin, EF_IC.bin", with the cause when it is known:
// "... EF_IC.bin (нет места на диске)".
std::string ReasonLine(const char* one, const char* several, const std::vector<std::string>& names,
                       const std::string& cause) {
  std::string line = names.size() == 1 ? one : several;
  for (std::size_t i = 0; i < names.size(); ++i) line += (i == 0 ? "" : ", ") + names[i];
  if (!cause.empty()) line += " (" + cause + ")";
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
  if (result != WriteResult::Ok) notWritten_.push_back({fileName, result, set_->FailureCause()});
}

bool RawFileStore::Finish(bool readSucceeded, const std::vector<std::string>& setNames) {
  failed_ = false;
  if (!set_) return false;
  // A set with a file missing is no whole read either: the earlier one stays.
  bool placed = false;
  if (readSucceeded && notWritten_.empty()) {
    for (const std::string& name : set_->Commit(setNames)) {
      notWritten_.push_back({name, WriteResult::CannotCreate, set_->FailureCause()});
    }
    placed = notWritten_.empty();
  }
  set_.reset();
  failed_ = !notWritten_.empty();
  if (failed_) ReportNotWritten();
  notWritten_.clear();
  return placed;
}

// One message for the whole read: the folder, then a line of files for
// each reason (in this order) and cause.
void RawFileStore::ReportNotWritten() {
  struct Reason {
    const char* one;
    const char* several;
  };
  static const Reason kReasons[] = {
      {"Невозможно создать файл: ", "Невозможно создать файлы: "},
      {"Ошибка записи в файл: ", "Ошибка записи в файлы: "},
      {"Файл только для чтения: ", "Файлы только для чтения: "},
  };
  auto reasonOf = [](const NotWritten& file) {
    if (file.result == WriteResult::WriteFailed) return 1;
    return file.result == WriteResult::ReadOnly ? 2 : 0;
  };
  std::string text = "Файлы карты не сохранены в папке " + folder_;
  for (int reason = 0; reason < 3; ++reason) {
    std::vector<std::string> causes;  // in the order met
    for (const NotWritten& file : notWritten_) {
      if (reasonOf(file) == reason &&
          std::find(causes.begin(), causes.end(), file.cause) == causes.end()) {
        causes.push_back(file.cause);
      }
    }
    for (const std::string& cause : causes) {
      std::vector<std::string> names;
      for (const NotWritten& file : notWritten_) {
        if (reasonOf(file) == reason && file.cause == cause) names.push_back(file.name);
      }
      text += "\n" + ReasonLine(kReasons[reason].one, kReasons[reason].several, names, cause);
    }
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
