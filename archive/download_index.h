// What the archive's index keeps of one card download: its holder and
// card, and the records of the merged history (activity days, events and
// faults, vehicles used, places, specific conditions), decoded by the
// card file decoders of records/ from the download's files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ddd/card_download.h"

namespace velomir::archive {

struct HolderEntry {
  // The issuing nation (two hex digits) and the identification: the first
  // 14 characters of the card number, the same on a renewed or replaced
  // card of the holder.
  std::string key;
  uint8_t nation = 0;
  std::string identification;
  uint8_t cardType = 0;
  std::string surname;     // UTF-8, trimmed
  std::string firstNames;  // UTF-8, trimmed
  std::string birthDate;   // YYYY-MM-DD; "" on a workshop card
  std::string licence;     // the driving licence number; "" on a workshop card
};

struct CardEntry {
  uint8_t nation = 0;
  std::string number;  // 16 characters as the card gives them
  uint8_t cardType = 0;
  int generation = 1;  // 2 when the download holds DF Tachograph_G2
  uint32_t issueDate = 0;
  uint32_t validityBegin = 0;
  uint32_t expiry = 0;
  std::string authority;
};

// One CardActivityDailyRecord as its own bytes: the head (the previous
// length zero, the length of exactly the head and the changes) and the
// changes as the card stored them.
struct DayEntry {
  uint32_t day = 0;
  std::vector<uint8_t> record;
};

// Each record of the history below also keeps its own bytes as the card
// stored them, so that a merged card file holds them unchanged (code pages,
// counters and all).
struct EventEntry {
  bool fault = false;
  int block = 0;  // the type block of the file that held it
  uint8_t type = 0;
  uint32_t begin = 0;
  uint32_t end = 0;
  uint8_t vehicleNation = 0;
  std::string vehicleNumber;
  std::vector<uint8_t> record;  // 24 bytes
};

struct VehicleEntry {
  uint32_t firstUse = 0;
  uint32_t lastUse = 0;
  uint8_t nation = 0;
  std::string number;
  uint32_t odometerBegin = 0;
  uint32_t odometerEnd = 0;
  std::vector<uint8_t> record;  // 31 bytes
};

struct PlaceEntry {
  uint32_t time = 0;
  uint8_t entryType = 0;
  uint8_t country = 0;
  uint8_t region = 0;
  uint32_t odometer = 0;
  std::vector<uint8_t> record;  // 10 bytes
};

struct ConditionEntry {
  uint32_t time = 0;
  uint8_t type = 0;
  std::vector<uint8_t> record;  // 5 bytes
};

struct DownloadIndex {
  HolderEntry holder;
  CardEntry card;
  std::vector<DayEntry> days;  // oldest first, one per date (the card's newest record of it)
  std::vector<EventEntry> events;
  std::vector<VehicleEntry> vehicles;
  std::vector<PlaceEntry> places;
  std::vector<ConditionEntry> conditions;
};

// The index of a driver's or workshop card's download; nothing when the
// download has no identification or no card number.
std::optional<DownloadIndex> IndexOf(const CardDownload& download);

// The 14 leading characters of a card number that name its holder.
inline constexpr std::size_t kHolderIdentificationLength = 14;

}  // namespace velomir::archive
