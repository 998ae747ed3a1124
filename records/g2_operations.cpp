/*
 * Decodes the three version-2 operation tables. Each reader hands its file, count and record size
 * to ReadG2Table, which reads the two-byte newest index and calls the matching record decoder on
 * each record slice.
 */
#include "records/g2_operations.h"

namespace velomir::records {

CardBorderCrossingRecord DecodeBorderCrossingRecord(Bytes record) {
  namespace f = border_crossing_record;
  // The 12-byte place slice goes to the authenticated decoder, so authenticationStatus is filled
  // from byte 11 of the slice (byte 13 of the record). The odometer is read as three bytes into 32
  // bits.
  return {Read8(record, f::countryLeft), Read8(record, f::countryEntered),
          DecodeGNSSPlaceAuthRecord(Slice(record, f::gnssPlaceAuthRecord)),
          Read24(record, f::vehicleOdometerValue)};
}

G2Table<CardBorderCrossingRecord> ReadBorderCrossings(Bytes file, int noOfBorderCrossingRecords) {
  return ReadG2Table<CardBorderCrossingRecord>(
      file, noOfBorderCrossingRecords, border_crossing_record::kSize, DecodeBorderCrossingRecord);
}

CardLoadUnloadRecord DecodeLoadUnloadRecord(Bytes record) {
  namespace f = load_unload_record;
  return {Read32(record, f::timeStamp), Read8(record, f::operationType),
          DecodeGNSSPlaceAuthRecord(Slice(record, f::gnssPlaceAuthRecord)),
          Read24(record, f::vehicleOdometerValue)};
}

G2Table<CardLoadUnloadRecord> ReadLoadUnloadOperations(Bytes file, int noOfLoadUnloadRecords) {
  return ReadG2Table<CardLoadUnloadRecord>(file, noOfLoadUnloadRecords, load_unload_record::kSize,
                                           DecodeLoadUnloadRecord);
}

CardLoadTypeEntryRecord DecodeLoadTypeEntryRecord(Bytes record) {
  namespace f = load_type_entry_record;
  // Records are five bytes each, so record i of the file starts at 2 + 5 × i.
  return {Read32(record, f::timeStamp), Read8(record, f::loadTypeEntered)};
}

G2Table<CardLoadTypeEntryRecord> ReadLoadTypeEntries(Bytes file, int noOfLoadTypeEntryRecords) {
  return ReadG2Table<CardLoadTypeEntryRecord>(
      file, noOfLoadTypeEntryRecords, load_type_entry_record::kSize, DecodeLoadTypeEntryRecord);
}

}  // namespace velomir::records
