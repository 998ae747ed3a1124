#include "records/specific_conditions.h"
#include "views/card_views.h"

namespace velomir {

RecordSlots DriverRecordSlots(const CardSnapshot& snapshot) {
  const DriverSlots& d = snapshot.driver;
  RecordSlots slots;
  slots.cardType = kCardDriver;
  slots.events = View(d.EF_Events_Data);
  slots.faults = View(d.EF_Faults_Data);
  slots.activity = View(d.EF_Driver_Activity_Data);
  slots.vehicles = View(d.EF_Vehicle_Used);
  slots.places = View(d.EF_Places);
  slots.conditions = View(d.EF_Specific_Conditions);
  slots.conditionRecords = records::kDriverSpecificConditionRecords;
  return slots;
}

RecordSlots WorkshopRecordSlots(const CardSnapshot& snapshot) {
  const WorkshopSlots& w = snapshot.workshop;
  RecordSlots slots;
  slots.cardType = kCardWorkshop;
  slots.events = View(w.EF_Events_Data);
  slots.faults = View(w.EF_Faults_Data);
  slots.activity = View(w.EF_Driver_Activity_Data);
  slots.vehicles = View(w.EF_Vehicle_Used);
  slots.places = View(w.EF_Places);
  slots.conditions = View(w.EF_Specific_Conditions);
  slots.conditionRecords = records::kWorkshopSpecificConditionRecords;
  return slots;
}

std::optional<RecordSlots> RecordSlotsOf(const CardData& data) {
  if (data.counts.cardType == kCardDriver) return DriverRecordSlots(data.snapshot);
  if (data.counts.cardType == kCardWorkshop) return WorkshopRecordSlots(data.snapshot);
  return std::nullopt;
}

}  // namespace velomir
