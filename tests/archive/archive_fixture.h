// The archive's tests run on both engines: an SQLite file in a temporary
// folder, and the private PostgreSQL server that with_postgres.sh starts
// (its connection string in VELOMIR_TEST_POSTGRES), emptied before each
// test. The card files come from the virtual card's sample driver card.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "archive/archive_location.h"
#include "archive/archive_store.h"
#include "ddd/verification.h"
#include "sim/driver_download_variants.h"
#include "tests/support/two_downloads.h"

namespace velomir::archive {

class ArchiveTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The --archive of the test's archive.
  std::string Target() const { return target_; }
  // A new connection to it, migrated.
  std::unique_ptr<ArchiveStore> OpenStore();
  // A new connection to it, no migration applied.
  std::unique_ptr<SqlDatabase> OpenDatabase();
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // Writes the bytes to a file of the test's folder; its path.
  std::string WriteFile(const std::string& name, const std::string& bytes);

  std::filesystem::path dir_;
  std::string target_;
};

std::string EngineName(const ::testing::TestParamInfo<Engine>& info);

// The roots of the test PKI, and the signed card file of a variant
// (tests/support/two_downloads.h).
using test::CardFile;
using test::TestRoots;

// Records of a driver card download that replace the sample's.
struct HistoryFiles {
  std::vector<std::vector<sim::EventRecord>> events;  // by type block
  std::vector<std::vector<sim::EventRecord>> faults;
  std::vector<sim::VehicleRecord> vehicles;  // by index, the last the newest
  std::vector<sim::PlaceRecord> places;
  std::vector<sim::ConditionRecord> conditions;
};
// The variant's card file with these events, faults, vehicles used, places
// and conditions (those files unsigned).
std::string CardFileWith(const sim::DriverVariant& variant, const HistoryFiles& history);
Bytes BytesOf(const std::string& file);

// The days of 2024 and the two overlapping downloads of one driver
// (tests/support/two_downloads.h).
using test::Day2024;
using test::FirstOfTwo;
using test::kSecondDistanceOfJune5;
using test::kTwoDownloadsCard;
using test::SecondOfTwo;

// Records of their own for the two downloads, and one of each kind both
// hold (the same identity; the second has its later end): events 20 May
// and 2 June (block 0), 3 June (block 2, shared), 8 June (block 1, the
// second's); a fault 4 June; vehicles first used 2, 4 (shared: used until
// 5 June in the first, 6 June in the second, block counter 2 and 3) and
// 7 June; places 2, 5 and 8 June; conditions 3 and 9 June. The first's
// registrations are ARCH-A0 and ARCH-A1, the second's ARCH-B1, the shared
// ones ARCH-AB.
HistoryFiles HistoryA();
HistoryFiles HistoryB();
inline constexpr uint32_t kHour = 3600;

}  // namespace velomir::archive
