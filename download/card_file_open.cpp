#include "download/card_file_open.h"

#include <memory>

#include "ddd/ddd_file.h"
#include "download/authenticity.h"
#include "download/download_plan.h"
#include "model/encodings.h"
#include "records/card_files.h"

namespace velomir {

namespace {

// Every block of the largest card (a workshop card's 16 files, each signed
// file with its 128-byte signature, and the larger files of its DF
// Tachograph_G2 with theirs) fits well below this.
constexpr std::size_t kLargestCardFile = std::size_t{256} * 1024;

const char kNotACardFile[] = "Файл не является файлом карты тахографа или повреждён";

Message FileError(const std::string& path, const std::string& what) {
  return Message{"Файл карты " + path + ": " + what, "Ошибка", MessageIcon::Error};
}

// What it means first, for people; the detail after, on its own line.
Message NotACardFile(const std::string& path, const std::string& what) {
  return Message{std::string(kNotACardFile) + ".\n" + path + ": " + what, "Ошибка",
                 MessageIcon::Error};
}

void FillSlots(const CardDownload& download, CardData& loaded) {
  std::optional<DownloadPlan> plan = PlanOf(download.cardType, loaded.snapshot);
  for (const auto* list : {&plan->masterFiles, &plan->applicationFiles}) {
    for (const PlanFile& file : *list) {
      const DownloadedFile* block = download.Find(file.fileId);
      if (!block) continue;  // a file the card did not give stays zero, as in a download
      CopyIntoSlot(file, block->bytes.data(), block->bytes.size());
      if (file.fileId == ef::Identification) {
        loaded.CardNumberText = FixedText(Bytes(block->bytes.data(), block->bytes.size()), 1, 16);
      }
    }
  }
  // The files of DF Tachograph_G2 fill their own slots, as in a read.
  for (const PlanFile& file : plan->g2Files) {
    if (const G2DownloadedFile* block = download.FindG2(file.fileId)) {
      CopyIntoSlot(file, block->bytes.data(), block->bytes.size());
    }
  }
  loaded.counts.cardType = download.cardType;
}

}  // namespace

std::variant<OpenedCardFile, Message> OpenCardDownloadBytes(Bytes file, const std::string& path,
                                                            const TrustRoots& trustRoots,
                                                            CardData& data, Screen& screen,
                                                            CardDisplay& display) {
  auto parsed = ParseDddFile(file);
  if (const auto* error = std::get_if<DddError>(&parsed)) {
    return error->otherCardType ? FileError(path, error->what) : NotACardFile(path, error->what);
  }
  DddContents& contents = std::get<DddContents>(parsed);

  auto loaded = std::make_unique<CardData>();
  FillSlots(contents.download, *loaded);
  OpenedCardFile opened;
  opened.signatures = VerifyCardFile(contents.download, trustRoots);
  for (const std::string& note : contents.notes) {
    opened.notes.push_back(Message{note, "Внимание", MessageIcon::Warning});
  }
  opened.download = std::move(contents.download);
  opened.fileBytes.assign(file.data(), file.data() + file.size());

  data = *loaded;
  ShowCardAsRead(data.counts.cardType, screen, display);
  return opened;
}

std::variant<OpenedCardFile, Message> OpenCardDownloadFile(FileSystem& files,
                                                           const std::string& path,
                                                           const TrustRoots& trustRoots,
                                                           CardData& data, Screen& screen,
                                                           CardDisplay& display) {
  const std::optional<std::vector<uint8_t>> bytes = files.ReadWhole(path, kLargestCardFile + 1);
  if (!bytes) return FileError(path, "не удаётся прочитать файл");
  if (bytes->size() > kLargestCardFile) {
    return NotACardFile(path, "файл слишком велик для файла карты");
  }
  return OpenCardDownloadBytes(Bytes(bytes->data(), bytes->size()), path, trustRoots, data, screen,
                               display);
}

}  // namespace velomir
