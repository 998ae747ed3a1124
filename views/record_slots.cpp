/*
 * Gathers, for a driver or workshop card, the catalogue slots of its cyclic record files (events,
 * faults, activity, vehicles used, places, specific conditions) into one RecordSlots, along with
 * the specific-condition record count for that card type. RecordSlotsOf picks the type from the
 * card's counts.
 */
#include "records/card_files.h"
#include "records/specific_conditions.h"
#include "views/card_views.h"

namespace velomir {

namespace {

// The slots of the cyclic record files of a driver or workshop card, as the
// catalogue binds them.
RecordSlots RecordSlotsOfType(const CardSnapshot& snapshot, uint8_t cardType) {
  RecordSlots slots;
  slots.cardType = cardType;
  slots.events = SlotOf(snapshot, cardType, ef::Events_Data);
  slots.faults = SlotOf(snapshot, cardType, ef::Faults_Data);
  slots.activity = SlotOf(snapshot, cardType, ef::Driver_Activity_Data);
  slots.vehicles = SlotOf(snapshot, cardType, ef::Vehicle_Used);
  slots.places = SlotOf(snapshot, cardType, ef::Places);
  slots.conditions = SlotOf(snapshot, cardType, ef::Specific_Conditions);
  // Only the driver type gets the driver count; any other type passed here gets the workshop one.
  slots.conditionRecords = cardType == kCardDriver ? records::kDriverSpecificConditionRecords
                                                   : records::kWorkshopSpecificConditionRecords;
  return slots;
}

}  // namespace

RecordSlots DriverRecordSlots(const CardSnapshot& snapshot) {
  return RecordSlotsOfType(snapshot, kCardDriver);
}

RecordSlots WorkshopRecordSlots(const CardSnapshot& snapshot) {
  return RecordSlotsOfType(snapshot, kCardWorkshop);
}

std::optional<RecordSlots> RecordSlotsOf(const CardData& data) {
  if (data.counts.cardType == kCardDriver) return DriverRecordSlots(data.snapshot);
  if (data.counts.cardType == kCardWorkshop) return WorkshopRecordSlots(data.snapshot);
  // Any other card type, such as a control or company card, yields no slots.
  return std::nullopt;
}

}  // namespace velomir
