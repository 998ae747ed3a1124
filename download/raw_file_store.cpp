// The raw file store: every file a driver or workshop plan read, written
// byte for byte into a folder per card number under the upload folder.
#include <string>

#include "download/read_workflow.h"

namespace velomir {

namespace {

// The card number comes from the card: it must name exactly one folder
// directly under the upload folder, whatever bytes it holds.
std::string CardFolderName(const std::string& cardNumber) {
  if (cardNumber.empty() || cardNumber == "." || cardNumber == "..") return "_";
  std::string name = cardNumber;
  for (char& c : name) {
    const unsigned char byte = static_cast<unsigned char>(c);
    const bool printable = byte >= 0x20 && byte <= 0x7E;
    if (!printable || c == '/' || c == '\\') c = '_';
  }
  return name;
}

// A folder text already ending in "/" serves as its own separator.
std::string JoinPath(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

void ShowStoreError(MessageSink& messages, const std::string& text) {
  messages.Show(Message{text, "Ошибка", MessageIcon::Error});
}

}  // namespace

void ReadWorkflow::StoreRawFile(const std::string& fileName, const uint8_t* data,
                                uint32_t byteCount) {
  if (!settings_.saveToDisk) return;
  const std::string cardFolder =
      JoinPath(settings_.uploadFolder, CardFolderName(card_.data().CardNumberText));
  // Normally exists already after the first file of a card; its parent is
  // never created.
  files_.CreateDirectory(cardFolder);
  const std::string path = JoinPath(cardFolder, fileName);
  // Written beside the file and renamed over it: a full disk leaves the
  // file of an earlier read of the card whole, and no half file.
  const std::string bytes(reinterpret_cast<const char*>(data), byteCount);
  switch (files_.ReplaceAtomically(path, bytes)) {
    case WriteResult::Ok:
      return;
    case WriteResult::CannotCreate:
      ShowStoreError(messages_, "Невозможно создать файл: " + path);
      return;
    case WriteResult::WriteFailed:
      ShowStoreError(messages_, "Ошибка записи в файл: " + path);
      return;
  }
}

}  // namespace velomir
