#include "records/g2_vehicles.h"

namespace velomir::records {

G2VehicleRecord DecodeG2VehicleRecord(Bytes record) {
  return {DecodeVehicleRecord(record),
          Slice(record, g2_vehicle_record::vehicleIdentificationNumber)};
}

G2Table<G2VehicleRecord> ReadG2VehiclesUsed(Bytes file, int noOfCardVehicleRecords) {
  return ReadG2Table<G2VehicleRecord>(file, noOfCardVehicleRecords, g2_vehicle_record::kSize,
                                      DecodeG2VehicleRecord);
}

CardVehicleUnitRecord DecodeVehicleUnitRecord(Bytes record) {
  namespace f = vehicle_unit_record;
  return {Read32(record, f::timeStamp), Read8(record, f::manufacturerCode),
          Read8(record, f::deviceID), Slice(record, f::vuSoftwareVersion)};
}

G2Table<CardVehicleUnitRecord> ReadVehicleUnitsUsed(Bytes file, int noOfCardVehicleUnitRecords) {
  return ReadG2Table<CardVehicleUnitRecord>(file, noOfCardVehicleUnitRecords,
                                            vehicle_unit_record::kSize, DecodeVehicleUnitRecord);
}

G2Table<SpecificConditionRecord> ReadG2SpecificConditions(Bytes file,
                                                          int noOfSpecificConditionRecords) {
  namespace f = specific_condition_record;
  return ReadG2Table<SpecificConditionRecord>(
      file, noOfSpecificConditionRecords, f::kSize, [](Bytes record) {
        return SpecificConditionRecord{Read32(record, f::entryTime),
                                       Read8(record, f::specificConditionType)};
      });
}

}  // namespace velomir::records
