// A card download: the card's elementary files as the card gave them, each
// signed file with the card's signature, in the block order of a card
// download file (.ddd).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ddd/file_signature.h"
#include "records/card_files.h"

namespace velomir {

struct DownloadedFile {
  uint16_t fileId = 0;
  std::vector<uint8_t> bytes;
  std::optional<FileSignature> signature;
  bool operator==(const DownloadedFile&) const = default;
};

// A file of DF Tachograph_G2, its signature ECDSA r ‖ s of the card's
// curve (64 to 132 bytes).
struct G2DownloadedFile {
  uint16_t fileId = 0;
  std::vector<uint8_t> bytes;
  std::optional<std::vector<uint8_t>> signature;
  bool operator==(const G2DownloadedFile&) const = default;
};

struct CardDownload {
  uint8_t cardType = 0;
  std::vector<DownloadedFile> files;      // in BlockOrderOf(cardType)
  std::vector<G2DownloadedFile> g2Files;  // in G2BlockOrderOf(cardType), after the gen1 files

  const DownloadedFile* Find(uint16_t fileId) const;
  // Adds the file at its place in the block order (or replaces it).
  void Put(DownloadedFile file);
  const G2DownloadedFile* FindG2(uint16_t fileId) const;
  void PutG2(G2DownloadedFile file);
  bool operator==(const CardDownload&) const = default;
};

// The files of a driver (1) or workshop (2) card in the order a card
// download holds them; empty for any other card type.
std::span<const uint16_t> BlockOrderOf(uint8_t cardType);

// EF_ICC, EF_IC and the two certificates carry no signature.
bool CarriesSignature(uint16_t fileId);

// The files of DF Tachograph_G2 of a driver or workshop card in block
// order: the application identifications, the four certificates, then the
// data files; empty for any other card type.
std::span<const uint16_t> G2BlockOrderOf(uint8_t cardType);

// The certificates of DF Tachograph_G2 (card authentication, card signing,
// member state, link) carry no signature.
bool G2CarriesSignature(uint16_t fileId);

// A gen2 certificate file holds one certificate of 204 bytes at least.
constexpr std::size_t kG2CertificateFileMaxSize = kG2LargestCertificateSize;

// Size rule of a file in a card download of the type: files of fixed
// layout have exactly their size, cyclic ones at most their slot's.
struct FileSizeRule {
  std::size_t size = 0;
  bool exact = false;
  bool Allows(std::size_t bytes) const { return exact ? bytes == size : bytes <= size; }
};
std::optional<FileSizeRule> SizeRuleOf(uint8_t cardType, uint16_t fileId);

}  // namespace velomir
