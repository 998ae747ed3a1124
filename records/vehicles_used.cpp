#include "records/vehicles_used.h"

#include "records/cyclic_tables.h"

namespace velomir::records {

CardVehicleRecord DecodeVehicleRecord(Bytes record) {
  namespace f = vehicle_record;
  CardVehicleRecord v;
  v.vehicleOdometerBegin = Read24(record, f::vehicleOdometerBegin);
  v.vehicleOdometerEnd = Read24(record, f::vehicleOdometerEnd);
  v.vehicleFirstUse = Read32(record, f::vehicleFirstUse);
  v.vehicleLastUse = Read32(record, f::vehicleLastUse);
  v.vehicleRegistrationNation = Read8(record, f::vehicleRegistrationNation);
  v.vehicleRegistrationNumber = Slice(record, f::vehicleRegistrationNumber);
  v.vuDataBlockCounter = Read16(record, f::vuDataBlockCounter);
  return v;
}

CardVehiclesUsed ReadVehiclesUsed(Bytes file, uint16_t noOfCardVehicleRecords) {
  CardVehiclesUsed table;
  table.vehiclePointerNewestRecord = Read16(file, vehicles_file::vehiclePointerNewestRecord);
  const int held = RecordsInSlot(noOfCardVehicleRecords, file.size(), vehicles_file::kHeadSize,
                                 vehicle_record::kSize);
  table.records.reserve(held);
  for (int i = 0; i < held; ++i) {
    table.records.push_back(
        DecodeVehicleRecord(RecordAt(file, vehicles_file::kHeadSize, vehicle_record::kSize, i)));
  }
  return table;
}

}  // namespace velomir::records
