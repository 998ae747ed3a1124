/*
 * Builds the control and company card data that the view tests run on, writing bytes straight into
 * the CardData snapshot slots of the chosen card type. CardWithRecords stores the stated count in
 * the application file and fills records one by one through PutRecord. PutRecord lays each 46-byte
 * record out after the two-byte newest pointer, and PutNewest and PutRecord can later overwrite
 * single fields. LoadSample instead copies a sample image file by file into the slots that SlotOf
 * maps from file ids. Multi-byte numbers are written most significant byte first.
 */
#include "log_fixture.h"

#include <algorithm>

#include "model/cp1251.h"

namespace velomir::testing {

namespace {

// Most significant byte first: 0x012C puts 01 at offset and 2C at offset + 1.
void PutU16(std::span<uint8_t> slot, std::size_t offset, uint16_t v) {
  slot[offset] = static_cast<uint8_t>(v >> 8);
  slot[offset + 1] = static_cast<uint8_t>(v);
}

// Byte i takes bits 31-24 down to 7-0, so k2001 is written as 3A 4F C8 80.
void PutU32(std::span<uint8_t> slot, std::size_t offset, uint32_t v) {
  for (int i = 0; i < 4; ++i) slot[offset + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

std::span<uint8_t> ApplicationSlot(CardData& data, uint8_t cardType) {
  if (cardType == kCardControl) return data.snapshot.control.EF_Application_Identification;
  return data.snapshot.company.EF_Application_Identification;
}

// File ids 050C and 050D both lead to the activity slot of the given card type. Any other id gives
// an empty span, so LoadSample copies nothing for it.
std::span<uint8_t> SlotOf(CardData& data, uint8_t cardType, uint16_t fileId) {
  switch (fileId) {
    case 0x0002: return data.snapshot.shared.EF_ICC;
    case 0x0005: return data.snapshot.shared.EF_IC;
    case 0x0501: return ApplicationSlot(data, cardType);
    case 0x0520: return IdentificationSlot(data, cardType);
    case 0x050C:
    case 0x050D: return ActivitySlot(data, cardType);
    default: return {};
  }
}

}  // namespace

// Any cardType other than kCardControl selects the company slot. The same holds for
// IdentificationSlot and ApplicationSlot.
std::span<uint8_t> ActivitySlot(CardData& data, uint8_t cardType) {
  if (cardType == kCardControl) return data.snapshot.control.EF_Controller_Activity_Data;
  return data.snapshot.company.EF_Company_Activity_Date;
}

std::span<uint8_t> IdentificationSlot(CardData& data, uint8_t cardType) {
  if (cardType == kCardControl) return data.snapshot.control.EF_Identification;
  return data.snapshot.company.EF_Identification;
}

void PutText(std::span<uint8_t> slot, std::size_t offset, std::size_t width,
             const std::string& utf8, uint8_t pad) {
  // The text is converted to Windows-1251 first, so width counts encoded bytes, one per Cyrillic
  // letter.
  const std::string bytes = Utf8ToCp1251(utf8);
  for (std::size_t i = 0; i < width; ++i) {
    // Longer text is cut at width, and shorter text is padded with pad up to width.
    slot[offset + i] = i < bytes.size() ? static_cast<uint8_t>(bytes[i]) : pad;
  }
}

void PutRecord(CardData& data, uint8_t cardType, int index, const LogRecord& r) {
  const std::span<uint8_t> slot = ActivitySlot(data, cardType);
  // Records start after the two-byte newest pointer, so record 300 begins at 2 + 46 * 300 = 13802.
  const std::size_t at = 2 + 46 * static_cast<std::size_t>(index);
  slot[at] = r.type;
  PutU32(slot, at + 1, r.time);
  slot[at + 5] = r.cardType;
  slot[at + 6] = r.cardNation;
  PutText(slot, at + 7, 16, r.cardNumber, 0);
  slot[at + 23] = r.vehicleNation;
  slot[at + 24] = 0x01;
  PutText(slot, at + 25, 13, r.registration, 0);
  PutU32(slot, at + 38, r.periodBegin);
  PutU32(slot, at + 42, r.periodEnd);
}

void PutNewest(CardData& data, uint8_t cardType, uint16_t newest) {
  PutU16(ActivitySlot(data, cardType), 0, newest);
}

void PutRecordCount(CardData& data, uint8_t cardType, uint16_t count) {
  const std::span<uint8_t> slot = ApplicationSlot(data, cardType);
  // Byte 0 receives the card type and bytes 3-4 the count. Bytes 1-2 are not written.
  slot[0] = cardType;
  PutU16(slot, 3, count);
}

std::unique_ptr<CardData> CardWithRecords(uint8_t cardType, int count, uint16_t stated) {
  auto data = std::make_unique<CardData>();
  data->counts.cardType = cardType;
  // The stated count is set apart from count, so tests can list 10 records under a stated 520, or
  // 520 under 65535.
  PutRecordCount(*data, cardType, stated);
  for (int i = 0; i < count; ++i) {
    LogRecord r;
    r.type = 1;
    // Record i lies i hours after record 0, which gives distinct, ascending list lines; record 4
    // shows 04:00.
    r.time = k2001 + 3600 * static_cast<uint32_t>(i);
    r.cardType = 1;
    // Card numbers are "RUD" plus 13 digits, so record 7 gets "RUD1000000000007", the text the
    // detail tests look for.
    r.cardNumber = "RUD" + std::to_string(1000000000000 + i);
    PutRecord(*data, cardType, i, r);
  }
  return data;
}

std::unique_ptr<CardData> LoadSample(const sim::CardImage& image, uint8_t cardType) {
  auto data = std::make_unique<CardData>();
  data->counts.cardType = cardType;
  for (const auto& [id, file] : image.files) {
    const std::span<uint8_t> slot = SlotOf(*data, cardType, id);
    // A file longer than its slot is cut, and a shorter one leaves the rest of the slot as it was.
    std::copy_n(file.bytes.begin(), std::min(slot.size(), file.bytes.size()), slot.begin());
  }
  return data;
}

}  // namespace velomir::testing
