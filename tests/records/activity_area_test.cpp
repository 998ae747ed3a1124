// The days of the activity area: what the sample builders wrote comes back
// field for field across the wrap of the area, and crafted areas end their
// walk and keep every change inside the bytes of its own record.
#include <gtest/gtest.h>

#include <vector>

#include "records/activity_area.h"
#include "sim/card_builders.h"

namespace velomir::records {
namespace {

const uint32_t kFirstDay = sim::UtcSeconds(2024, 2, 26);

TEST(ActivityChange, EveryBitHasItsField) {
  const struct {
    uint16_t value;
    ActivityChangeInfo expected;
  } cases[] = {
      {0x0000, {false, false, false, Activity::Rest, 0}},
      {0x8000 | 1439, {true, false, false, Activity::Rest, 1439}},
      {0x4000 | 0x0800, {false, true, false, Activity::Availability, 0}},
      {0x2000 | 0x1000 | 600, {false, false, true, Activity::Work, 600}},
      {0x1800 | 0x7FF, {false, false, false, Activity::Driving, 2047}},
      {0xFFFF, {true, true, true, Activity::Driving, 2047}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeActivityChange(c.value), c.expected) << std::hex << c.value;
    const ActivityChangeInfo& e = c.expected;
    EXPECT_EQ(sim::ActivityChange(e.coDriverSlot, e.crew, e.cardNotInserted,
                                  static_cast<int>(e.activity), e.minute),
              c.value);
  }
}

TEST(ActivityDays, TheBuildersDaysComeBackNewestFirstAcrossTheWrap) {
  std::vector<sim::DailyRecord> written;
  for (int d = 0; d < 9; ++d) {
    sim::DailyRecord day{kFirstDay + d * 86400u,
                         static_cast<uint16_t>(0x0100 + d),
                         static_cast<uint16_t>(100 + d),
                         {}};
    for (int c = 0; c <= d; ++c) {
      day.changes.push_back(sim::ActivityChange(c % 2, d % 2, c == 3, c % 4, 100 * c + d));
    }
    written.push_back(day);
  }
  // An area of 200 bytes, the first record 150 bytes in: the records wrap.
  std::vector<uint16_t> positions;
  const sim::FileBytes file = sim::ActivityFile(204, 200, 150, written, &positions);
  const std::vector<CardActivityDailyRecord> days = ReadActivityDays(file, 200);

  ASSERT_EQ(days.size(), written.size());
  for (std::size_t i = 0; i < days.size(); ++i) {
    const sim::DailyRecord& w = written[written.size() - 1 - i];
    const CardActivityDailyRecord& r = days[i];
    EXPECT_EQ(r.position, positions[written.size() - 1 - i]);
    EXPECT_EQ(r.day, w.day);
    EXPECT_EQ(r.presenceCounter, w.presenceCounter);
    EXPECT_EQ(r.distance, w.distance);
    EXPECT_EQ(r.length, w.Length());
    ASSERT_EQ(r.changes.size(), w.changes.size()) << i;
    for (std::size_t c = 0; c < r.changes.size(); ++c) {
      EXPECT_EQ(r.changes[c], DecodeActivityChange(w.changes[c]));
    }
  }
}

struct Head {
  uint16_t position;
  uint16_t previousLength;
  uint16_t length;
};

// An area of `area` bytes holding only the given heads, each with a day.
sim::FileBytes CraftedArea(uint16_t area, uint16_t oldest, uint16_t newest,
                           const std::vector<Head>& heads) {
  sim::FileBytes file(4 + area, 0);
  sim::PutU16(file, 0, oldest);
  sim::PutU16(file, 2, newest);
  for (std::size_t i = 0; i < heads.size(); ++i) {
    const Head& h = heads[i];
    sim::PutAreaU16(file, area, h.position, h.previousLength);
    sim::PutAreaU16(file, area, h.position + 2u, h.length);
    sim::PutAreaU16(file, area, h.position + 6u, static_cast<uint16_t>(i + 1));
  }
  return file;
}

TEST(ActivityDays, CraftedAreasEndTheirWalkAndBoundTheirChanges) {
  const struct {
    const char* name;
    uint16_t structureLength;  // as the card states it; the file has 4 + 120 bytes
    uint16_t oldest;
    uint16_t newest;
    std::vector<Head> heads;
    std::vector<std::size_t> changes;  // per day walked, newest first
  } cases[] = {
      {"newest position outside the area", 120, 0, 120, {{0, 0, 20}}, {}},
      {"previous length 0 ends the walk", 120, 0, 60, {{60, 0, 20}}, {4}},
      {"previous length beyond the area", 120, 0, 60, {{60, 121, 20}}, {4}},
      {"two records naming each other", 120, 99, 60, {{60, 30, 30}, {30, 90, 30}}, {9, 9}},
      {"a record longer than the room before the newer one",
       120,
       0,
       20,
       {{20, 20, 24}, {0, 0, 100}},
       {6, 4}},
      {"the newest takes only what the older ones leave",
       120,
       0,
       20,
       {{20, 20, 200}, {0, 0, 20}},
       {44, 4}},
      {"a length below the head has no changes", 120, 0, 20, {{20, 20, 11}, {0, 0, 20}}, {0, 4}},
      {"a structure length past the slot is cut to it", 5000, 0, 0, {{0, 0, 400}}, {54}},
  };
  for (const auto& c : cases) {
    const sim::FileBytes file = CraftedArea(120, c.oldest, c.newest, c.heads);
    const std::vector<CardActivityDailyRecord> days = ReadActivityDays(file, c.structureLength);
    ASSERT_EQ(days.size(), c.changes.size()) << c.name;
    for (std::size_t i = 0; i < days.size(); ++i) {
      EXPECT_EQ(days[i].changes.size(), c.changes[i]) << c.name << ", day " << i;
    }
  }
}

TEST(ActivityDays, EveryStartOfAnAreaOfFullLengthRecordsEndsWithinTheArea) {
  // A whole area of 12-byte heads each naming the one before: the walk
  // stops after as many records as the area holds, whatever the start.
  const uint16_t area = 120;
  std::vector<Head> heads;
  for (uint16_t p = 0; p < area; p += 12) heads.push_back({p, 12, 12});
  for (uint16_t newest = 0; newest < area; newest += 12) {
    const sim::FileBytes file = CraftedArea(area, 0xFFFF, newest, heads);
    const std::vector<CardActivityDailyRecord> days = ReadActivityDays(file, area);
    EXPECT_EQ(days.size(), 10u) << newest;
    for (const CardActivityDailyRecord& day : days) EXPECT_TRUE(day.changes.empty());
  }
}

}  // namespace
}  // namespace velomir::records
