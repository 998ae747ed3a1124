// The card download file (.ddd) of a read: verified after the display, and
// put into the card-number folder under the upload folder by the common
// file name, with the raw files of the read, when "Сохранять файл карты
// (.ddd)" is on.
#include "download/card_file_store.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>

#include "ddd/ddd_file.h"
#include "ddd/ddd_file_name.h"
#include "download/authenticity.h"
#include "download/read_workflow.h"
#include "model/cp1251.h"
#include "model/encodings.h"
#include "model/file_names.h"
#include "records/card_files.h"

namespace velomir {

namespace {

// The unnumbered name counts as try 1, so the names tried run from the name itself to "_100".
constexpr int kMaxNameTries = 100;
constexpr uint16_t kIdentificationId = ef::Identification;
constexpr std::size_t kCardNumberAt = 1;

Message Error(std::string text) { return Message{std::move(text), "Ошибка", MessageIcon::Error}; }

// Number 1 returns the name unchanged. Otherwise the number goes before the last dot: "a.b.ddd"
// with 3 gives "a.b_3.ddd". A name without a dot gets "_3" appended.
std::string NumberedName(const std::string& name, int number) {
  if (number == 1) return name;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return name + Format("_%d", number);
  return name.substr(0, dot) + Format("_%d", number) + name.substr(dot);
}

}  // namespace

// Examples: "up/" gives "up/x", "up" gives "up/x", and an empty folder gives "/x".
std::string PathInFolder(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::optional<Message> WriteCardFile(FileSystem& files, const std::string& path,
                                     const CardDownload& download, ExistingFile existing) {
  // Replace skips the existence check, so ReplaceAtomically writes over the file.
  if (existing == ExistingFile::Keep && files.Exists(path)) {
    return Error("Файл уже существует, он не перезаписан: " + path);
  }
  switch (files.ReplaceAtomically(path, WriteDddFile(download))) {
    case WriteResult::Ok: return std::nullopt;
    case WriteResult::CannotCreate: return Error("Невозможно создать файл: " + path);
    case WriteResult::WriteFailed: return Error("Ошибка записи в файл: " + path);
    case WriteResult::ReadOnly: return Error("Файл доступен только для чтения: " + path);
    case WriteResult::NoReader:
      return Error("Канал (FIFO) никто не читает, вывод не записан: " + path);
  }
  // Reached only for a WriteResult value that none of the cases above names.
  return Error("Невозможно создать файл: " + path);
}

std::optional<std::string> FreeCardFileName(FileSystem& files, const std::string& folder,
                                            const std::string& name) {
  // Each candidate's full path is checked, and the first missing one is returned.
  for (int number = 1; number <= kMaxNameTries; ++number) {
    std::string candidate = NumberedName(name, number);
    if (!files.Exists(PathInFolder(folder, candidate))) return candidate;
  }
  return std::nullopt;
}

Message NoFreeCardFileName(const std::string& folder, const std::string& name) {
  return Error("Файл карты не сохранён: в папке " + folder + " уже есть файлы с именем " + name);
}

// Seconds from std::time, cut to 32 bits.
uint32_t SystemTimeNow() { return static_cast<uint32_t>(std::time(nullptr)); }

void ReadWorkflow::FinishSignedDownload() {
  // With no files read there is nothing to verify, and signatures_ stays as RunPlan reset it.
  if (download_.files.empty()) return;
  signatures_ = VerifyCardFile(download_, trustRoots_);
}

// Without raw files the card number was not probed: the card's own
// EF_Identification of this download names the folder, by the same 16
// bytes the probe would have read.
void ReadWorkflow::StageCardFile() {
  // The array is zeroed first, so a missing or short EF_Identification leaves zeros in the bytes
  // it does not reach. A 10-byte file fills bytes 1..9, and a file of one byte or none fills
  // nothing.
  if (!rawFiles_.begun()) {
    cardNumberBytes_ = {};
    if (const DownloadedFile* id = download_.Find(kIdentificationId)) {
      const std::size_t end = std::min(id->bytes.size(), kCardNumberAt + cardNumberBytes_.size());
      if (end > kCardNumberAt) {
        std::copy(id->bytes.begin() + kCardNumberAt, id->bytes.begin() + end,
                  cardNumberBytes_.begin());
      }
    }
    // strnlen stops at the first zero byte or at the array's end, so all-zero bytes give an empty
    // number.
    const char* text = reinterpret_cast<const char*>(cardNumberBytes_.data());
    const std::string number =
        Cp1251ToUtf8(std::string_view(text, strnlen(text, cardNumberBytes_.size())));
    rawFiles_.Begin(PathInFolder(settings_.uploadFolder, CardFolderName(number, cardNumberBytes_)));
  }
  // StoreCardFile derives its name the same way, from the card data and the download time.
  const std::string name = DddFileNameOf(card_.data(), downloadTime_);
  const std::optional<std::string> free = FreeCardFileName(files_, rawFiles_.folder(), name);
  if (!free) {
    messages_.Show(NoFreeCardFileName(rawFiles_.folder(), name));
    // stagedCardFile_ stays empty, so RunPlan also leaves storedCardFile_ empty.
    return;
  }
  // This is only staged with the raw files, and RunPlan keeps it only when rawFiles_.Finish
  // reports the whole read stored.
  rawFiles_.Store(*free, WriteDddFile(download_));
  stagedCardFile_ = PathInFolder(rawFiles_.folder(), *free);
}

// Returns the written path, or "" after showing the message. Keep refuses a file that appeared
// after the free name was found.
std::string ReadWorkflow::StoreCardFile(const std::string& folder) {
  const std::string name = DddFileNameOf(card_.data(), downloadTime_);
  const std::optional<std::string> free = FreeCardFileName(files_, folder, name);
  if (!free) {
    messages_.Show(NoFreeCardFileName(folder, name));
    return "";
  }
  std::string path = PathInFolder(folder, *free);
  if (auto failure = WriteCardFile(files_, path, download_, ExistingFile::Keep)) {
    messages_.Show(*failure);
    return "";
  }
  return path;
}

}  // namespace velomir
