// The card snapshot: one fixed byte slot per elementary file and card type,
// the record counts of the last card, and the card-number text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace velomir {

using Bytes = std::span<const uint8_t>;

enum CardTypeCode : uint8_t {
  kCardNone = 0,
  kCardDriver = 1,
  kCardWorkshop = 2,
  kCardControl = 3,
  kCardCompany = 4,
};

// Slots shared by several card types (one array each).
struct SharedSlots {
  std::array<uint8_t, 25> EF_ICC{};
  std::array<uint8_t, 8> EF_IC{};
  std::array<uint8_t, 194> EF_Card_Certificate{};
  std::array<uint8_t, 194> EF_CA_Certificate{};
  std::array<uint8_t, 19> EF_Current_Usage{};
  std::array<uint8_t, 46> EF_Control_Activity_Data{};
};

struct DriverSlots {
  std::array<uint8_t, 10> EF_Application_Identification{};
  std::array<uint8_t, 143> EF_Identification{};
  std::array<uint8_t, 53> EF_Driving_Licence_Info{};
  std::array<uint8_t, 1728> EF_Events_Data{};
  std::array<uint8_t, 1152> EF_Faults_Data{};
  std::array<uint8_t, 13780> EF_Driver_Activity_Data{};
  std::array<uint8_t, 6202> EF_Vehicle_Used{};
  std::array<uint8_t, 1121> EF_Places{};
  std::array<uint8_t, 280> EF_Specific_Conditions{};
  std::array<uint8_t, 4> EF_Driver_Card_Download{};
};

struct WorkshopSlots {
  std::array<uint8_t, 11> EF_Application_Identification{};
  std::array<uint8_t, 211> EF_Identification{};
  std::array<uint8_t, 432> EF_Events_Data{};
  std::array<uint8_t, 288> EF_Faults_Data{};
  std::array<uint8_t, 496> EF_Driver_Activity_Data{};
  std::array<uint8_t, 250> EF_Vehicle_Used{};
  std::array<uint8_t, 81> EF_Places{};
  std::array<uint8_t, 10> EF_Specific_Conditions{};
  std::array<uint8_t, 2> EF_WorkShop_Card_Download{};
  std::array<uint8_t, 26778> EF_Calibration{};
};

struct ControlSlots {
  std::array<uint8_t, 5> EF_Application_Identification{};
  std::array<uint8_t, 211> EF_Identification{};
  std::array<uint8_t, 23922> EF_Controller_Activity_Data{};
};

struct CompanySlots {
  std::array<uint8_t, 5> EF_Application_Identification{};
  std::array<uint8_t, 139> EF_Identification{};
  std::array<uint8_t, 23922> EF_Company_Activity_Date{};
};

// The second-generation application of a driver card (DF Tachograph_G2):
// the files its views decode, each slot at the largest size of its file.
// A card without the application leaves every slot zero.
struct G2Slots {
  std::array<uint8_t, 17> EF_Application_Identification{};
  std::array<uint8_t, 9602> EF_Vehicles_Used{};
  std::array<uint8_t, 2354> EF_Places{};
  std::array<uint8_t, 2002> EF_VehicleUnits_Used{};
  std::array<uint8_t, 6050> EF_GNSS_Places{};
  std::array<uint8_t, 10> EF_Application_Identification_V2{};
  std::array<uint8_t, 562> EF_Places_Authentication{};
  std::array<uint8_t, 1682> EF_GNSS_Places_Authentication{};
  std::array<uint8_t, 19042> EF_Border_Crossings{};
  std::array<uint8_t, 32482> EF_Load_Unload_Operations{};
  std::array<uint8_t, 1682> EF_Load_Type_Entries{};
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

struct CardCounts {
  uint8_t cardType = 0;
  uint8_t noOfEventsPerType = 0;
  uint8_t noOfFaultsPerType = 0;
  uint16_t activityStructureLength = 0;
  uint16_t noOfCardVehicleRecords = 0;
  uint8_t noOfCardPlaceRecords = 0;
  uint8_t noOfCalibrationRecords = 0;
  uint16_t noOfControlActivityRecords = 0;
  uint16_t noOfCompanyActivityRecords = 0;
};

// Everything the system remembers of the last card: allocated once by the
// owner (the window or the command line) and passed by reference.
struct CardData {
  CardSnapshot snapshot;
  CardCounts counts;
  std::string CardNumberText;  // at most 16 characters
};

template <std::size_t N>
Bytes View(const std::array<uint8_t, N>& slot) {
  return Bytes(slot.data(), slot.size());
}

}  // namespace velomir
