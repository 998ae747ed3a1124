#include "fuzz/card_slots.h"

#include <algorithm>
#include <cstring>

namespace velomir::fuzz {

std::vector<SlotOfFile> SlotsOfCardType(CardSnapshot& s, uint8_t cardType) {
  SharedSlots& shared = s.shared;
  switch (cardType) {
    case kCardDriver:
      return {{0x0501, s.driver.EF_Application_Identification},
              {0x0520, s.driver.EF_Identification},
              {0x0521, s.driver.EF_Driving_Licence_Info},
              {0x0507, shared.EF_Current_Usage},
              {0x0508, shared.EF_Control_Activity_Data},
              {0x050E, s.driver.EF_Driver_Card_Download},
              {0x0002, shared.EF_ICC},
              {0x0005, shared.EF_IC},
              {0x0522, s.driver.EF_Specific_Conditions},
              {0x0506, s.driver.EF_Places},
              {0x0502, s.driver.EF_Events_Data},
              {0x0503, s.driver.EF_Faults_Data},
              {0x0505, s.driver.EF_Vehicle_Used},
              {0x0504, s.driver.EF_Driver_Activity_Data},
              {0xC100, shared.EF_Card_Certificate},
              {0xC108, shared.EF_CA_Certificate}};
    case kCardWorkshop:
      return {{0x0501, s.workshop.EF_Application_Identification},
              {0x0520, s.workshop.EF_Identification},
              {0x0507, shared.EF_Current_Usage},
              {0x0508, shared.EF_Control_Activity_Data},
              {0x0509, s.workshop.EF_WorkShop_Card_Download},
              {0x0002, shared.EF_ICC},
              {0x0005, shared.EF_IC},
              {0x0522, s.workshop.EF_Specific_Conditions},
              {0x0506, s.workshop.EF_Places},
              {0x0502, s.workshop.EF_Events_Data},
              {0x0503, s.workshop.EF_Faults_Data},
              {0x0505, s.workshop.EF_Vehicle_Used},
              {0x0504, s.workshop.EF_Driver_Activity_Data},
              {0x050A, s.workshop.EF_Calibration}};
    case kCardControl:
      return {{0x0501, s.control.EF_Application_Identification},
              {0x0520, s.control.EF_Identification},
              {0x0002, shared.EF_ICC},
              {0x0005, shared.EF_IC},
              {0x050C, s.control.EF_Controller_Activity_Data}};
    case kCardCompany:
      return {{0x0501, s.company.EF_Application_Identification},
              {0x0520, s.company.EF_Identification},
              {0x0002, shared.EF_ICC},
              {0x0005, shared.EF_IC},
              {0x050D, s.company.EF_Company_Activity_Date}};
    default:
      return {};
  }
}

std::size_t FillSlots(std::span<const uint8_t> input, std::vector<SlotOfFile> slots) {
  std::size_t used = 0;
  for (SlotOfFile& file : slots) {
    const std::size_t n = std::min(file.slot.size(), input.size() - used);
    if (n == 0) break;
    std::memcpy(file.slot.data(), input.data() + used, n);
    used += n;
  }
  return used;
}

}  // namespace velomir::fuzz
