/*
 * Decodes the current-usage file, laid out alike in both generations, into session time,
 * registration nation and the registration number's bytes.
 */
#include "records/g2_driver_files.h"

#include "records/current_usage.h"
#include "records/field.h"

namespace velomir::records {

CardCurrentUse DecodeCurrentUsage(Bytes file) {
  namespace f = current_usage;
  return CardCurrentUse{Read32(file, f::sessionOpenTime), Read8(file, f::vehicleRegistrationNation),
                        Slice(file, f::vehicleRegistrationNumber)};
}

}  // namespace velomir::records
