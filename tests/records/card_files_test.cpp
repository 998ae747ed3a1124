// The catalogue of card files and the views derived from it: names, the
// snapshot's slots as the catalogue binds them.
#include "records/card_files.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "records/card_snapshot.h"

namespace velomir {
namespace {

TEST(FileNames, KnownIdentifiersAndTheRest) {
  EXPECT_EQ(FileNameOf(0x0002), "EF_ICC.bin");
  EXPECT_EQ(FileNameOf(0x0509), "EF_WorkShop_Card_Download.bin");
  EXPECT_EQ(FileNameOf(0x050B), "EF_Sensor_Installation_Data.bin");
  EXPECT_EQ(FileNameOf(0x050D), "EF_Company_Activity_Date.bin");
  EXPECT_EQ(FileNameOf(0xC108), "EF_CA_Certificate.bin");
  EXPECT_EQ(FileNameOf(0x0000), "0");
  EXPECT_EQ(FileNameOf(0x0510), "0");
  EXPECT_EQ(FileNameOf(0xFFFF), "0");
}

// A data file of the second generation keeps its name outside its
// subfolder; its certificates of their own do not.
TEST(FileNames, SecondGenerationNames) {
  const struct {
    uint16_t fileId;
    const char* gen1;
    const char* g2;
  } cases[] = {
      {0x0501, "EF_Application_Identification.bin", "G2/EF_Application_Identification.bin"},
      {0x0523, "EF_VehicleUnits_Used.bin", "G2/EF_VehicleUnits_Used.bin"},
      {0x0530, "EF_Load_Type_Entries.bin", "G2/EF_Load_Type_Entries.bin"},
      {0x0531, "EF_Calibration_Add_Data.bin", "G2/EF_Calibration_Add_Data.bin"},
      {0xC100, "EF_Card_Certificate.bin", "G2/EF_Card_MA_Certificate.bin"},
      {0xC101, "0", "G2/EF_Card_Sign_Certificate.bin"},
      {0xC108, "EF_CA_Certificate.bin", "G2/EF_CA_Certificate.bin"},
      {0xC109, "0", "G2/EF_Link_Certificate.bin"},
      {0x050B, "EF_Sensor_Installation_Data.bin", "G2/EF_Sensor_Installation_Data.bin"},
      {0x0510, "0", "G2/0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileNameOf(c.fileId), c.gen1) << std::hex << c.fileId;
    EXPECT_EQ(G2FileNameOf(c.fileId), c.g2) << std::hex << c.fileId;
  }
}

// Every file a card type reads has a slot at its largest size or none at
// all; a slot bound to another file of a different size shows here.
TEST(CardFiles, SlotsAreBoundToTheirFiles) {
  auto snapshot = std::make_unique<CardSnapshot>();
  for (uint8_t type = kCardDriver; type <= kCardCompany; ++type) {
    std::set<const uint8_t*> slots;
    for (const CatalogueFile& file : kGen1Files) {
      const std::span<uint8_t> slot = SlotOf(*snapshot, type, file.id);
      if (slot.empty()) continue;
      EXPECT_EQ(slot.size(), file.On(type).Largest()) << file.name << " on " << int{type};
      EXPECT_TRUE(slots.insert(slot.data()).second) << file.name << " shares a slot";
    }
  }
  // DF Tachograph_G2: driver and workshop cards share the slot of a file
  // both have, large enough for the larger.
  for (const uint8_t type : {kCardDriver, kCardWorkshop}) {
    std::set<const uint8_t*> slots;
    for (const CatalogueFile& file : kGen2Files) {
      const std::span<uint8_t> slot = G2SlotOf(*snapshot, file.id, type);
      if (slot.empty()) continue;
      EXPECT_EQ(slot.size(), G2SlotSize(file.id)) << "G2/" << file.name << " on " << int{type};
      EXPECT_GE(slot.size(), file.On(type).Largest()) << "G2/" << file.name << " on " << int{type};
      EXPECT_TRUE(slots.insert(slot.data()).second) << "G2/" << file.name << " shares a slot";
    }
  }
  EXPECT_EQ(G2SlotOf(*snapshot, 0x050A, kCardWorkshop).size(), 45394u);
  EXPECT_TRUE(G2SlotOf(*snapshot, 0x050A, kCardDriver).empty());
  // A file the card type does not read has no slot there.
  EXPECT_TRUE(SlotOf(*snapshot, kCardWorkshop, 0xC100).empty());
  EXPECT_TRUE(SlotOf(*snapshot, kCardControl, 0x0507).empty());
  EXPECT_TRUE(SlotOf(*snapshot, kCardNone, 0x0002).empty());
}

}  // namespace
}  // namespace velomir
