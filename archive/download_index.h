// What the archive's index keeps of one card download: its holder and
// card, and the records of the merged history (activity days, events and
// faults, vehicles used, places, specific conditions) of each application
// of the card, decoded by the card file decoders of records/ from the
// download's files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ddd/card_download.h"
#include "records/field.h"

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

// The kinds of records of a driver card's second application (DF
// Tachograph_G2) that its history keeps beside its activity days; the
// numbers are stored.
enum class G2Kind : int {
  Event = 1,
  Fault = 2,
  Vehicle = 3,
  Place = 4,
  GnssPlace = 5,  // a position after three hours of accumulated driving
  VehicleUnit = 6,
  Condition = 7,
  BorderCrossing = 8,  // version 2
  LoadUnload = 9,      // version 2
  LoadType = 10,       // version 2
};
inline constexpr int kG2KindCount = 10;

// Where each kind's records are kept in DF Tachograph_G2, and what tells
// one from another of its kind: its time and the bytes of `identity`
// (an event's type and vehicle, a vehicle's registration, a place's entry
// type, ...). The file's header, record size and counts are the
// catalogue's (records/card_files.h).
struct G2Layout {
  G2Kind kind;
  uint16_t fileId;
  // The time the record is ordered and cut to a period by (its begin,
  // first use, entry time or time stamp); zero marks an empty record.
  records::Field time;
  // The end of an event or of a vehicle's use (width 0: none).
  records::Field end;
  records::Field identity[2];  // width 0: unused
  // The file of the record's authentication status (version 2), record
  // for record; 0 for none.
  uint16_t authenticationFileId;
};
extern const G2Layout kG2Layouts[kG2KindCount];
const G2Layout& LayoutOf(G2Kind kind);

// One record of the second application as the card stored it; a place's
// or GNSS place's authentication record with it when the card kept one
// for it (the same index and time).
struct G2RecordEntry {
  G2Kind kind = G2Kind::Event;
  uint32_t time = 0;
  uint32_t end = 0;  // the time when the kind has no end
  int block = 0;     // an event's or fault's type block
  std::vector<uint8_t> identity;
  std::vector<uint8_t> record;
  std::vector<uint8_t> authentication;
};

struct DownloadIndex {
  HolderEntry holder;
  CardEntry card;
  std::vector<DayEntry> days;  // oldest first, one per date (the card's newest record of it)
  std::vector<EventEntry> events;
  std::vector<VehicleEntry> vehicles;
  std::vector<PlaceEntry> places;
  std::vector<ConditionEntry> conditions;
  // The second application's, on a driver card that has it: its days
  // (as `days`) and its records, each identity once.
  std::vector<DayEntry> g2Days;
  std::vector<G2RecordEntry> g2Records;
};

// The index of a driver's or workshop card's download; nothing when the
// download has no identification or no card number.
std::optional<DownloadIndex> IndexOf(const CardDownload& download);

// The 14 leading characters of a card number that name its holder.
inline constexpr std::size_t kHolderIdentificationLength = 14;

}  // namespace velomir::archive
