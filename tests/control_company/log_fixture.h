// Card data of control and company cards built record by record, and the
// sample cards loaded as a successful download leaves them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "records/card_snapshot.h"
#include "sim/card_image.h"

namespace velomir::testing {

// One 46-byte record of either log; the meaning of `type` depends on the
// card type (control bits or company activity code).
struct LogRecord {
  uint8_t type = 0;
  uint32_t time = 0;
  uint8_t cardType = 0;
  uint8_t cardNation = 0;
  std::string cardNumber;  // UTF-8, written as Windows-1251, zero-padded
  uint8_t vehicleNation = 0;
  std::string registration;  // UTF-8, written as Windows-1251, zero-padded
  uint32_t periodBegin = 0;
  uint32_t periodEnd = 0;
};

// The activity file of the card type (3 or 4) inside the snapshot.
std::span<uint8_t> ActivitySlot(CardData& data, uint8_t cardType);
void PutRecord(CardData& data, uint8_t cardType, int index, const LogRecord& record);
void PutNewest(CardData& data, uint8_t cardType, uint16_t newest);
// Bytes 3-4 of EF_Application_Identification, the count the views copy.
void PutRecordCount(CardData& data, uint8_t cardType, uint16_t count);
// The EF_Identification slot of the card type.
std::span<uint8_t> IdentificationSlot(CardData& data, uint8_t cardType);
void PutText(std::span<uint8_t> slot, std::size_t offset, std::size_t width,
             const std::string& utf8, uint8_t pad);

// A card of the type whose log holds `count` records with a time each,
// record i at 3A 4F C8 80 (01.01.2001 00:00 UTC) plus i hours.
std::unique_ptr<CardData> CardWithRecords(uint8_t cardType, int count, uint16_t stated);

// The sample card's files copied into the slots of its type, cut or
// zero-filled to them; counts cleared and cardType set.
std::unique_ptr<CardData> LoadSample(const sim::CardImage& image, uint8_t cardType);

constexpr uint32_t k2001 = 0x3A4FC880;  // 01.01.2001 00:00:00 UTC

}  // namespace velomir::testing
