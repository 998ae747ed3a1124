// The file list of each card type's download plan: node text, whether the
// file counts, and the slot it is copied into. The download plans read
// these files from the card; a saved card is loaded by the same list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "records/card_snapshot.h"

namespace velomir {

struct PlanFile {
  uint16_t fileId = 0;
  std::string nodeText;
  bool counts = false;
  std::span<uint8_t> slot;    // empty: read for the tree and the raw file store only
  bool recodeTexts = false;   // the driver card's EF_Identification
  bool signedFile = false;    // hashed and signed by the card in a signed download
  bool version2Only = false;  // a file of version 2 of the second-generation application
};

struct DownloadPlan {
  std::vector<PlanFile> masterFiles;       // under "MF"
  std::vector<PlanFile> applicationFiles;  // under "DF", in plan order
  bool storesRawFiles = false;             // driver and workshop cards only
  bool signedDownload = false;             // driver and workshop cards: a card download (.ddd)
  // The files of DF Tachograph_G2, under its node, read when the card has
  // the second-generation application; their raw files go into the
  // card folder's subfolder G2. Each counts once the card has selected the
  // application; a card that refuses its SELECT is a first-generation card,
  // whose read is whole without them.
  std::vector<PlanFile> g2Files;
};

// The node of the second-generation application in the progress tree.
inline constexpr char kG2ApplicationNode[] = "DF Tachograph_G2";

// The plan of a card type (1 to 4) over the slots of the snapshot.
std::optional<DownloadPlan> PlanOf(uint8_t cardType, CardSnapshot& snapshot);

// Copies the first bytes of a file read into its slot (the rest of the
// slot zero, a longer file cut) and recodes the driver card's texts.
void CopyIntoSlot(const PlanFile& file, const uint8_t* bytes, std::size_t byteCount);

}  // namespace velomir
