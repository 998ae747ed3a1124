/*
 * Maps a card type and a file id to the byte slot of a CardSnapshot that keeps that file. Two
 * binding tables, one for first-generation files and one for files of DF Tachograph_G2, each pair
 * a card type and a file id with an accessor that returns one array of the snapshot's slot groups.
 * IndexBindings turns each table and its catalogue into a per-type index of binding positions at
 * compile time. SlotOf and G2SlotOf then only find the catalogue row and read the index. A file
 * with no binding, or one the catalogue does not read on that type, yields an empty span.
 */
#include "records/card_snapshot.h"

#include <array>
#include <cstring>
#include <type_traits>

namespace velomir {

namespace {

// kCardNone doubles as the wildcard type. IndexBindings leaves the row of type kCardNone empty, so
// a wildcard binding is never taken for a real card of that type.
constexpr uint8_t kEveryType = kCardNone;

// One slot of the snapshot: the file it keeps on the card type (kEveryType:
// on each type that reads the file).
struct Binding {
  uint8_t cardType;
  uint16_t fileId;
  // Returns a span over one slot array of the snapshot passed in. A plain function pointer lets
  // the tables stay constexpr.
  std::span<uint8_t> (*slot)(CardSnapshot&);
};

// Part picks a slot group of CardSnapshot and Member an array in it. The std::array converts to a
// span of its full size, so the span's length is the slot size fixed in the header.
template <auto Part, auto Member>
std::span<uint8_t> In(CardSnapshot& snapshot) {
  return (snapshot.*Part).*Member;
}

using S = CardSnapshot;

// IndexBindings takes the first binding whose id and type both match, so order matters here. A
// type-specific entry placed after a wildcard entry for the same id would never be chosen. Because
// the certificates are bound for kCardDriver only, a workshop card gets no slot for them.
constexpr Binding kBindings[] = {
    {kEveryType, ef::ICC, In<&S::shared, &SharedSlots::EF_ICC>},
    {kEveryType, ef::IC, In<&S::shared, &SharedSlots::EF_IC>},
    {kEveryType, ef::Current_Usage, In<&S::shared, &SharedSlots::EF_Current_Usage>},
    {kEveryType, ef::Control_Activity_Data, In<&S::shared, &SharedSlots::EF_Control_Activity_Data>},
    // A workshop card's certificates are read for the tree and the raw
    // files only.
    {kCardDriver, ef::Card_Certificate, In<&S::shared, &SharedSlots::EF_Card_Certificate>},
    {kCardDriver, ef::CA_Certificate, In<&S::shared, &SharedSlots::EF_CA_Certificate>},

    {kCardDriver, ef::Application_Identification,
     In<&S::driver, &DriverSlots::EF_Application_Identification>},
    {kCardDriver, ef::Identification, In<&S::driver, &DriverSlots::EF_Identification>},
    {kCardDriver, ef::Driving_Licence_Info, In<&S::driver, &DriverSlots::EF_Driving_Licence_Info>},
    {kCardDriver, ef::Events_Data, In<&S::driver, &DriverSlots::EF_Events_Data>},
    {kCardDriver, ef::Faults_Data, In<&S::driver, &DriverSlots::EF_Faults_Data>},
    {kCardDriver, ef::Driver_Activity_Data, In<&S::driver, &DriverSlots::EF_Driver_Activity_Data>},
    {kCardDriver, ef::Vehicle_Used, In<&S::driver, &DriverSlots::EF_Vehicle_Used>},
    {kCardDriver, ef::Places, In<&S::driver, &DriverSlots::EF_Places>},
    {kCardDriver, ef::Specific_Conditions, In<&S::driver, &DriverSlots::EF_Specific_Conditions>},
    {kCardDriver, ef::Driver_Card_Download, In<&S::driver, &DriverSlots::EF_Driver_Card_Download>},

    {kCardWorkshop, ef::Application_Identification,
     In<&S::workshop, &WorkshopSlots::EF_Application_Identification>},
    {kCardWorkshop, ef::Identification, In<&S::workshop, &WorkshopSlots::EF_Identification>},
    {kCardWorkshop, ef::Events_Data, In<&S::workshop, &WorkshopSlots::EF_Events_Data>},
    {kCardWorkshop, ef::Faults_Data, In<&S::workshop, &WorkshopSlots::EF_Faults_Data>},
    {kCardWorkshop, ef::Driver_Activity_Data,
     In<&S::workshop, &WorkshopSlots::EF_Driver_Activity_Data>},
    {kCardWorkshop, ef::Vehicle_Used, In<&S::workshop, &WorkshopSlots::EF_Vehicle_Used>},
    {kCardWorkshop, ef::Places, In<&S::workshop, &WorkshopSlots::EF_Places>},
    {kCardWorkshop, ef::Specific_Conditions,
     In<&S::workshop, &WorkshopSlots::EF_Specific_Conditions>},
    {kCardWorkshop, ef::WorkShop_Card_Download,
     In<&S::workshop, &WorkshopSlots::EF_WorkShop_Card_Download>},
    {kCardWorkshop, ef::Calibration, In<&S::workshop, &WorkshopSlots::EF_Calibration>},

    {kCardControl, ef::Application_Identification,
     In<&S::control, &ControlSlots::EF_Application_Identification>},
    {kCardControl, ef::Identification, In<&S::control, &ControlSlots::EF_Identification>},
    {kCardControl, ef::Controller_Activity_Data,
     In<&S::control, &ControlSlots::EF_Controller_Activity_Data>},

    {kCardCompany, ef::Application_Identification,
     In<&S::company, &CompanySlots::EF_Application_Identification>},
    {kCardCompany, ef::Identification, In<&S::company, &CompanySlots::EF_Identification>},
    {kCardCompany, ef::Company_Activity_Date,
     In<&S::company, &CompanySlots::EF_Company_Activity_Date>},
};

// The files both card types have share their slots.
constexpr Binding kG2Bindings[] = {
    {kEveryType, ef::Application_Identification,
     In<&S::g2, &G2Slots::EF_Application_Identification>},
    {kEveryType, ef::Application_Identification_V2,
     In<&S::g2, &G2Slots::EF_Application_Identification_V2>},
    {kEveryType, ef::Vehicle_Used, In<&S::g2, &G2Slots::EF_Vehicles_Used>},
    {kEveryType, ef::Places, In<&S::g2, &G2Slots::EF_Places>},
    {kEveryType, ef::VehicleUnits_Used, In<&S::g2, &G2Slots::EF_VehicleUnits_Used>},
    {kEveryType, ef::GNSS_Places, In<&S::g2, &G2Slots::EF_GNSS_Places>},
    {kEveryType, ef::Places_Authentication, In<&S::g2, &G2Slots::EF_Places_Authentication>},
    {kEveryType, ef::GNSS_Places_Authentication,
     In<&S::g2, &G2Slots::EF_GNSS_Places_Authentication>},
    {kEveryType, ef::Border_Crossings, In<&S::g2, &G2Slots::EF_Border_Crossings>},
    {kEveryType, ef::Load_Unload_Operations, In<&S::g2, &G2Slots::EF_Load_Unload_Operations>},
    {kEveryType, ef::Load_Type_Entries, In<&S::g2, &G2Slots::EF_Load_Type_Entries>},
    {kCardWorkshop, ef::Calibration, In<&S::g2, &G2Slots::EF_Calibration>},
    {kCardWorkshop, ef::Calibration_Add_Data, In<&S::g2, &G2Slots::EF_Calibration_Add_Data>},
    {kCardDriver, ef::Identification, In<&S::g2, &G2Slots::EF_Identification>},
    {kCardDriver, ef::Driving_Licence_Info, In<&S::g2, &G2Slots::EF_Driving_Licence_Info>},
    {kCardDriver, ef::Events_Data, In<&S::g2, &G2Slots::EF_Events_Data>},
    {kCardDriver, ef::Faults_Data, In<&S::g2, &G2Slots::EF_Faults_Data>},
    {kCardDriver, ef::Driver_Activity_Data, In<&S::g2, &G2Slots::EF_Driver_Activity_Data>},
    {kCardDriver, ef::Current_Usage, In<&S::g2, &G2Slots::EF_Current_Usage>},
    {kCardDriver, ef::Control_Activity_Data, In<&S::g2, &G2Slots::EF_Control_Activity_Data>},
    {kCardDriver, ef::Specific_Conditions, In<&S::g2, &G2Slots::EF_Specific_Conditions>},
    {kCardDriver, ef::Driver_Card_Download, In<&S::g2, &G2Slots::EF_Driver_Card_Download>},
};

// For each card type and catalogue row, the binding that keeps the file on
// that type (kNoBinding: none, or the type does not read the file): found
// once, at compile time, so that a lookup is one walk of the catalogue.
constexpr uint8_t kNoBinding = 0xFF;
// For each type from 0 through kCardCompany and each catalogue row, stores the position of the
// first matching binding, or kNoBinding. Example: for kCardWorkshop and ef::Card_Certificate, the
// only binding in kBindings has type kCardDriver, so the entry stays kNoBinding and SlotOf returns
// an empty span.
template <std::size_t Files, std::size_t Bindings>
constexpr auto IndexBindings(const CatalogueFile (&files)[Files],
                             const Binding (&bindings)[Bindings]) {
  // Positions are stored as uint8_t with 0xFF reserved, so a table may hold at most 254 bindings.
  static_assert(Bindings < kNoBinding);
  // One row per type value, so a card type indexes the array directly. Find rejects types above
  // kCardCompany before indexing.
  std::array<std::array<uint8_t, Files>, kCardCompany + 1> index{};
  for (uint8_t type = 0; type <= kCardCompany; ++type) {
    for (std::size_t f = 0; f < Files; ++f) {
      index[type][f] = kNoBinding;
      // The catalogue gates the binding: a file not read on the type gets no slot, even when a
      // binding names it.
      if (type == kCardNone || !files[f].On(type).Read()) continue;
      for (std::size_t b = 0; b < Bindings; ++b) {
        const Binding& binding = bindings[b];
        if (binding.fileId == files[f].id &&
            (binding.cardType == kEveryType || binding.cardType == type)) {
          index[type][f] = static_cast<uint8_t>(b);
          break;
        }
      }
    }
  }
  return index;
}

constexpr auto kGen1Index = IndexBindings(kGen1Files, kBindings);
// The G2 table is indexed against the second-generation catalogue, so the same file id can land in
// a different slot than in kGen1Index.
constexpr auto kGen2Index = IndexBindings(kGen2Files, kG2Bindings);

// Looks up the catalogue row by id, then reads the type's row of the index at that row number. An
// unknown id, a type above kCardCompany, or a missing binding all give an empty span.
template <std::size_t Files, std::size_t Bindings>
std::span<uint8_t> Find(const CatalogueFile (&files)[Files], const Binding (&bindings)[Bindings],
                        const std::array<std::array<uint8_t, Files>, kCardCompany + 1>& index,
                        CardSnapshot& snapshot, uint8_t cardType, uint16_t fileId) {
  const CatalogueFile* file = FindCardFile(files, fileId);
  if (file == nullptr || cardType > kCardCompany) return {};
  // file - files is the row number of the file within the catalogue array, the same position
  // IndexBindings used.
  const uint8_t binding = index[cardType][file - files];
  return binding == kNoBinding ? std::span<uint8_t>() : bindings[binding].slot(snapshot);
}

}  // namespace

// Zeroed in place: assigning an empty snapshot would first zero a
// temporary as large and then copy it.
static_assert(std::is_trivially_copyable_v<CardSnapshot>);
// Every slot group, g2 included, becomes zero.
void ClearCardSnapshot(CardSnapshot& snapshot) {
  std::memset(static_cast<void*>(&snapshot), 0, sizeof snapshot);
}

std::span<uint8_t> SlotOf(CardSnapshot& snapshot, uint8_t cardType, uint16_t fileId) {
  return Find(kGen1Files, kBindings, kGen1Index, snapshot, cardType, fileId);
}

// The parameter order (fileId, then cardType) is the reverse of SlotOf, and the declaration
// defaults cardType to kCardDriver, so callers must not swap the two.
std::span<uint8_t> G2SlotOf(CardSnapshot& snapshot, uint16_t fileId, uint8_t cardType) {
  return Find(kGen2Files, kG2Bindings, kGen2Index, snapshot, cardType, fileId);
}

}  // namespace velomir
