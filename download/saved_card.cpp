// Opening a saved card folder: the files go into their slots exactly as the
// download plan of the card type copies them from the card.
#include "download/saved_card.h"

#include <memory>

#include "download/download_plan.h"
#include "model/encodings.h"
#include "model/file_names.h"
#include "records/card_files.h"

namespace velomir {

namespace {

// No file of any plan is larger than the scratch buffer of a read.
constexpr std::size_t kLargestFile = kScratchBufferSize;

Message NotASavedCard(const std::string& folder) {
  return Message{"В папке нет сохранённых данных карты: " + folder, "Ошибка", MessageIcon::Error};
}

Message NotACardFile(const std::string& path) {
  return Message{"Не является файлом карты: " + path, "Ошибка", MessageIcon::Error};
}

// A card file that is there but cannot be read: opening the folder
// without it would show the card without its data as if it had none.
Message NotReadable(const std::string& path, const char* cause) {
  return Message{"Невозможно прочитать файл " + path + ": " + cause, "Ошибка", MessageIcon::Error};
}

// Nothing when the file is readable or missing (a file that was not read
// stays zero, as in a download), else the message that refuses it.
std::optional<Message> RefusedFile(FileSystem& files, const std::string& path,
                                   std::optional<std::vector<uint8_t>>& bytes) {
  switch (files.Describe(path)) {
    case PathKind::Missing: return std::nullopt;
    case PathKind::RegularFile:
      bytes = files.ReadWhole(path, kLargestFile);
      if (!bytes) return NotReadable(path, "ошибка чтения");
      return std::nullopt;
    case PathKind::NoAccess: return NotReadable(path, "нет доступа");
    default: return NotACardFile(path);
  }
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// The card number of EF_Identification (bytes 1 to 16), as the card-number
// probe reads it; it names the folder the raw files were saved in.
std::string CardNumberOf(const std::vector<uint8_t>& identification) {
  return FixedText(Bytes(identification.data(), identification.size()), 1, 16);
}

}  // namespace

std::optional<Message> OpenSavedCard(FileSystem& files, const std::string& folder, CardData& data,
                                     Screen& screen, CardDisplay& display) {
  // Only regular files are card files: a FIFO or device in their place is
  // not waited on, and the folder is refused by that name.
  const std::string applicationPath = JoinPath(folder, FileNameOf(ef::Application_Identification));
  std::optional<std::vector<uint8_t>> application;
  if (auto refused = RefusedFile(files, applicationPath, application)) return refused;
  if (!application || application->empty()) return NotASavedCard(folder);
  const uint8_t cardType = (*application)[0];

  auto loaded = std::make_unique<CardData>();
  std::optional<DownloadPlan> plan = PlanOf(cardType, loaded->snapshot);
  if (!plan) return Message{"Неопределенный тип карты", "Ошибка", MessageIcon::Error};

  for (const auto* list : {&plan->masterFiles, &plan->applicationFiles}) {
    for (const PlanFile& file : *list) {
      const std::string path = JoinPath(folder, FileNameOf(file.fileId));
      std::optional<std::vector<uint8_t>> bytes;
      if (auto refused = RefusedFile(files, path, bytes)) return refused;
      if (!bytes) continue;
      CopyIntoSlot(file, bytes->data(), bytes->size());
      if (file.fileId == ef::Identification) loaded->CardNumberText = CardNumberOf(*bytes);
    }
  }
  // The second-generation application's files, when the folder has them.
  for (const PlanFile& file : plan->g2Files) {
    const std::string path = JoinPath(folder, G2FileNameOf(file.fileId));
    std::optional<std::vector<uint8_t>> bytes;
    if (auto refused = RefusedFile(files, path, bytes)) return refused;
    if (bytes) CopyIntoSlot(file, bytes->data(), bytes->size());
  }
  loaded->counts.cardType = cardType;

  data = *loaded;
  ShowCardAsRead(cardType, screen, display);
  return std::nullopt;
}

}  // namespace velomir
