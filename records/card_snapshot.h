// The card snapshot: one fixed byte slot per elementary file and card type,
// each at the largest size the catalogue gives the file there, the record
// counts of the last card, and the card-number text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "model/card_bytes.h"
#include "records/application_identification.h"
#include "records/card_files.h"

namespace velomir {

// A slot of N bytes.
template <std::size_t N>
using Slot = std::array<uint8_t, N>;

constexpr std::size_t DriverSlotSize(uint16_t id) { return SlotSize(kGen1Files, kCardDriver, id); }
constexpr std::size_t WorkshopSlotSize(uint16_t id) {
  return SlotSize(kGen1Files, kCardWorkshop, id);
}
constexpr std::size_t ControlSlotSize(uint16_t id) {
  return SlotSize(kGen1Files, kCardControl, id);
}
constexpr std::size_t CompanySlotSize(uint16_t id) {
  return SlotSize(kGen1Files, kCardCompany, id);
}
// A file of DF Tachograph_G2 that driver and workshop cards both have is
// kept in one slot, at the larger of its two sizes.
constexpr std::size_t G2SlotSize(uint16_t id) {
  const std::size_t driver = SlotSize(kGen2Files, kCardDriver, id);
  const std::size_t workshop = SlotSize(kGen2Files, kCardWorkshop, id);
  return driver > workshop ? driver : workshop;
}

// Slots shared by several card types (one array each).
struct SharedSlots {
  Slot<SharedSlotSize(ef::ICC)> EF_ICC{};
  Slot<SharedSlotSize(ef::IC)> EF_IC{};
  Slot<SharedSlotSize(ef::Card_Certificate)> EF_Card_Certificate{};
  Slot<SharedSlotSize(ef::CA_Certificate)> EF_CA_Certificate{};
  Slot<SharedSlotSize(ef::Current_Usage)> EF_Current_Usage{};
  Slot<SharedSlotSize(ef::Control_Activity_Data)> EF_Control_Activity_Data{};
};

struct DriverSlots {
  Slot<DriverSlotSize(ef::Application_Identification)> EF_Application_Identification{};
  Slot<DriverSlotSize(ef::Identification)> EF_Identification{};
  Slot<DriverSlotSize(ef::Driving_Licence_Info)> EF_Driving_Licence_Info{};
  Slot<DriverSlotSize(ef::Events_Data)> EF_Events_Data{};
  Slot<DriverSlotSize(ef::Faults_Data)> EF_Faults_Data{};
  Slot<DriverSlotSize(ef::Driver_Activity_Data)> EF_Driver_Activity_Data{};
  Slot<DriverSlotSize(ef::Vehicle_Used)> EF_Vehicle_Used{};
  Slot<DriverSlotSize(ef::Places)> EF_Places{};
  Slot<DriverSlotSize(ef::Specific_Conditions)> EF_Specific_Conditions{};
  Slot<DriverSlotSize(ef::Driver_Card_Download)> EF_Driver_Card_Download{};
};

struct WorkshopSlots {
  Slot<WorkshopSlotSize(ef::Application_Identification)> EF_Application_Identification{};
  Slot<WorkshopSlotSize(ef::Identification)> EF_Identification{};
  Slot<WorkshopSlotSize(ef::Events_Data)> EF_Events_Data{};
  Slot<WorkshopSlotSize(ef::Faults_Data)> EF_Faults_Data{};
  Slot<WorkshopSlotSize(ef::Driver_Activity_Data)> EF_Driver_Activity_Data{};
  Slot<WorkshopSlotSize(ef::Vehicle_Used)> EF_Vehicle_Used{};
  Slot<WorkshopSlotSize(ef::Places)> EF_Places{};
  Slot<WorkshopSlotSize(ef::Specific_Conditions)> EF_Specific_Conditions{};
  Slot<WorkshopSlotSize(ef::WorkShop_Card_Download)> EF_WorkShop_Card_Download{};
  Slot<WorkshopSlotSize(ef::Calibration)> EF_Calibration{};
};

struct ControlSlots {
  Slot<ControlSlotSize(ef::Application_Identification)> EF_Application_Identification{};
  Slot<ControlSlotSize(ef::Identification)> EF_Identification{};
  Slot<ControlSlotSize(ef::Controller_Activity_Data)> EF_Controller_Activity_Data{};
};

struct CompanySlots {
  Slot<CompanySlotSize(ef::Application_Identification)> EF_Application_Identification{};
  Slot<CompanySlotSize(ef::Identification)> EF_Identification{};
  Slot<CompanySlotSize(ef::Company_Activity_Date)> EF_Company_Activity_Date{};
};

// The second-generation application of a driver or workshop card (DF Tachograph_G2):
// the files its views decode, each slot at the largest size of its file.
// A card without the application leaves every slot zero.
struct G2Slots {
  Slot<G2SlotSize(ef::Application_Identification)> EF_Application_Identification{};
  Slot<G2SlotSize(ef::Vehicle_Used)> EF_Vehicles_Used{};
  Slot<G2SlotSize(ef::Places)> EF_Places{};
  Slot<G2SlotSize(ef::VehicleUnits_Used)> EF_VehicleUnits_Used{};
  Slot<G2SlotSize(ef::GNSS_Places)> EF_GNSS_Places{};
  Slot<G2SlotSize(ef::Application_Identification_V2)> EF_Application_Identification_V2{};
  Slot<G2SlotSize(ef::Places_Authentication)> EF_Places_Authentication{};
  Slot<G2SlotSize(ef::GNSS_Places_Authentication)> EF_GNSS_Places_Authentication{};
  Slot<G2SlotSize(ef::Border_Crossings)> EF_Border_Crossings{};
  Slot<G2SlotSize(ef::Load_Unload_Operations)> EF_Load_Unload_Operations{};
  Slot<G2SlotSize(ef::Load_Type_Entries)> EF_Load_Type_Entries{};
  // A driver card's records, shown from its second application.
  Slot<G2SlotSize(ef::Identification)> EF_Identification{};
  Slot<G2SlotSize(ef::Driving_Licence_Info)> EF_Driving_Licence_Info{};
  Slot<G2SlotSize(ef::Events_Data)> EF_Events_Data{};
  Slot<G2SlotSize(ef::Faults_Data)> EF_Faults_Data{};
  Slot<G2SlotSize(ef::Driver_Activity_Data)> EF_Driver_Activity_Data{};
  Slot<G2SlotSize(ef::Current_Usage)> EF_Current_Usage{};
  Slot<G2SlotSize(ef::Control_Activity_Data)> EF_Control_Activity_Data{};
  Slot<G2SlotSize(ef::Specific_Conditions)> EF_Specific_Conditions{};
  Slot<G2SlotSize(ef::Driver_Card_Download)> EF_Driver_Card_Download{};
  // A workshop card's only.
  Slot<G2SlotSize(ef::Calibration)> EF_Calibration{};
  Slot<G2SlotSize(ef::Calibration_Add_Data)> EF_Calibration_Add_Data{};
};

struct CardSnapshot {
  SharedSlots shared;
  DriverSlots driver;
  WorkshopSlots workshop;
  ControlSlots control;
  CompanySlots company;
  G2Slots g2;
};

// Zeroes every slot of every card type.
void ClearCardSnapshot(CardSnapshot& snapshot);

// The card type the card was read as, and the counts its
// EF_Application_Identification states (only those of that type set).
struct CardCounts : records::ApplicationIdentification {
  uint8_t cardType = 0;
};

// Everything the system remembers of the last card: allocated once by the
// owner (the window or the command line) and passed by reference.
struct CardData {
  CardSnapshot snapshot;
  CardCounts counts;
  std::string CardNumberText;  // at most 16 characters
};

// Where the snapshot keeps a file of the card type; empty when it keeps
// none (the file is read for the download tree and the raw files only).
std::span<uint8_t> SlotOf(CardSnapshot& snapshot, uint8_t cardType, uint16_t fileId);
// The same for a file of DF Tachograph_G2 of a driver or workshop card.
std::span<uint8_t> G2SlotOf(CardSnapshot& snapshot, uint16_t fileId,
                            uint8_t cardType = kCardDriver);

// The same to read.
inline Bytes SlotOf(const CardSnapshot& snapshot, uint8_t cardType, uint16_t fileId) {
  return SlotOf(const_cast<CardSnapshot&>(snapshot), cardType, fileId);
}

}  // namespace velomir
