#include "model/file_names.h"

#include <algorithm>
#include <cstdio>

namespace velomir {

namespace {

bool IsBlank(char c) { return c == ' '; }

// One folder name directly under the upload folder, whatever the bytes.
std::string SafeFolderName(const std::string& cardNumber) {
  if (cardNumber.empty() || cardNumber == "." || cardNumber == ".." ||
      std::all_of(cardNumber.begin(), cardNumber.end(), IsBlank)) {
    return "_";
  }
  std::string name = cardNumber;
  for (char& c : name) {
    const unsigned char byte = static_cast<unsigned char>(c);
    const bool printable = byte >= 0x20 && byte <= 0x7E;
    if (!printable || c == '/' || c == '\\') c = '_';
  }
  return name;
}

// Bytes after the first zero byte are no part of the number's text, yet
// they make it another number.
bool HidesBytesAfterItsEnd(const std::array<uint8_t, 16>& bytes) {
  const auto end = std::find(bytes.begin(), bytes.end(), 0);
  return std::any_of(end, bytes.end(), [](uint8_t b) { return b != 0; });
}

// FNV-1a, 64 bits: stable across builds and platforms.
uint64_t NumberHash(const std::array<uint8_t, 16>& bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (const uint8_t byte : bytes) {
    hash ^= byte;
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

std::string CardFolderName(const std::string& cardNumber,
                           const std::array<uint8_t, 16>& numberBytes) {
  const std::string safe = SafeFolderName(cardNumber);
  if (safe == cardNumber && !HidesBytesAfterItsEnd(numberBytes)) return safe;
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx",
                static_cast<unsigned long long>(NumberHash(numberBytes)));
  return safe + "-" + hash;
}

std::string FileNameOf(uint16_t fileId) {
  switch (fileId) {
    case 0x0002: return "EF_ICC.bin";
    case 0x0005: return "EF_IC.bin";
    case 0x0501: return "EF_Application_Identification.bin";
    case 0x0502: return "EF_Events_Data.bin";
    case 0x0503: return "EF_Faults_Data.bin";
    case 0x0504: return "EF_Driver_Activity_Data.bin";
    case 0x0505: return "EF_Vehicle_Used.bin";
    case 0x0506: return "EF_Places.bin";
    case 0x0507: return "EF_Current_Usage.bin";
    case 0x0508: return "EF_Control_Activity_Data.bin";
    case 0x0509: return "EF_WorkShop_Card_Download.bin";
    case 0x050A: return "EF_Calibration.bin";
    case 0x050B: return "EF_Sensor_Installation_Data.bin";
    case 0x050C: return "EF_Controller_Activity_Data.bin";
    case 0x050D: return "EF_Company_Activity_Date.bin";
    case 0x050E: return "EF_Driver_Card_Download.bin";
    case 0x0520: return "EF_Identification.bin";
    case 0x0521: return "EF_Driving_Licence_Info.bin";
    case 0x0522: return "EF_Specific_Conditions.bin";
    case 0x0523: return "EF_VehicleUnits_Used.bin";
    case 0x0524: return "EF_GNSS_Places.bin";
    case 0x0525: return "EF_Application_Identification_V2.bin";
    case 0x0526: return "EF_Places_Authentication.bin";
    case 0x0527: return "EF_GNSS_Places_Authentication.bin";
    case 0x0528: return "EF_Border_Crossings.bin";
    case 0x0529: return "EF_Load_Unload_Operations.bin";
    case 0x0530: return "EF_Load_Type_Entries.bin";
    case 0xC100: return "EF_Card_Certificate.bin";
    case 0xC108: return "EF_CA_Certificate.bin";
    default: return "0";
  }
}

std::string G2BaseNameOf(uint16_t fileId) {
  switch (fileId) {
    case 0xC100: return "EF_Card_MA_Certificate.bin";
    case 0xC101: return "EF_Card_Sign_Certificate.bin";
    case 0xC109: return "EF_Link_Certificate.bin";
    default: return FileNameOf(fileId);
  }
}

std::string G2FileNameOf(uint16_t fileId) {
  return std::string(kG2Folder) + "/" + G2BaseNameOf(fileId);
}

}  // namespace velomir
