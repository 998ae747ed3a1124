/*
 * Reads a folder of saved card files back into a CardDownload. The first byte of the application
 * identification file gives the card type, and only driver and workshop cards go on; then each
 * first-generation and DF Tachograph_G2 file of that type's block order is read under its file
 * name, and the ones found are put without a signature.
 */
#include "archive/saved_folder.h"

#include "model/file_names.h"
#include "records/card_files.h"
#include "records/card_snapshot.h"

namespace velomir::archive {

namespace {

// The largest file of a card is well below this.
constexpr std::size_t kLargestSavedFile = 64 * 1024;

// Adds a slash only when the folder lacks one; an empty folder gives the bare name.
std::string Join(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

bool IsSavedCardFolder(FileSystem& files, const std::string& folder) {
  return files.KindOf(Join(folder, FileNameOf(ef::Application_Identification))) ==
         EntryKind::RegularFile;
}

std::optional<CardDownload> DownloadOfSavedFolder(FileSystem& files, const std::string& folder) {
  const auto application =
      files.ReadWhole(Join(folder, FileNameOf(ef::Application_Identification)), kLargestSavedFile);
  if (!application || application->empty()) return std::nullopt;
  CardDownload download;
  // The first byte of the application identification is taken as the card type.
  download.cardType = (*application)[0];
  if (download.cardType != kCardDriver && download.cardType != kCardWorkshop) return std::nullopt;
  for (const uint16_t id : BlockOrderOf(download.cardType)) {
    if (auto bytes = files.ReadWhole(Join(folder, FileNameOf(id)), kLargestSavedFile)) {
      download.Put(DownloadedFile{id, std::move(*bytes), std::nullopt});
    }
  }
  for (const uint16_t id : G2BlockOrderOf(download.cardType)) {
    if (auto bytes = files.ReadWhole(Join(folder, G2FileNameOf(id)), kLargestSavedFile)) {
      download.PutG2(G2DownloadedFile{id, std::move(*bytes), std::nullopt});
    }
  }
  return download;
}

}  // namespace velomir::archive
