/*
 * Builds the card images and raw-file lists that the download tests read, and starts the rig.
 * ImageOf fills each listed file with Pattern bytes. It then stamps the card type into byte 0 of
 * 0x0501 and a fixed card number into 0x0520. DriverImage overwrites a few more identification
 * bytes afterwards. The expected raw-file lists are joined from shared fragments in plan order.
 * The rig adds its one reader before opening the context and filling the reader list, and Insert
 * polls presence after the fake holds the card.
 */
#include "download_rig.h"

#include <algorithm>

namespace velomir::test {

std::vector<uint8_t> Pattern(uint16_t fileId, std::size_t size) {
  std::vector<uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) {
    // Adjacent bytes differ by 13. Because 13 is odd, the pattern repeats every 256 bytes.
    // Example: fileId 0x0501 at i=0 gives 1281*37 + 5*11 + 1 = 47453, and 47453 & 0xFF = 93.
    bytes[i] = static_cast<uint8_t>((fileId * 37 + (fileId >> 8) * 11 + i * 13 + 1) & 0xFF);
  }
  return bytes;
}

namespace {

using FileSizes = std::initializer_list<std::pair<uint16_t, std::size_t>>;

// Precondition: sizes must list 0x0501 with at least one byte, or the type write indexes an empty
// vector. If a fileId appears twice, the later size wins.
sim::CardImage ImageOf(uint8_t cardType, FileSizes sizes) {
  sim::CardImage image;
  for (const auto& [fileId, size] : sizes) image.files[fileId].bytes = Pattern(fileId, size);
  // The type is written after the loop so the pattern fill does not overwrite it. SetCardNumber
  // then replaces bytes 1 to 16 of 0x0520.
  image.files[0x0501].bytes[0] = cardType;
  SetCardNumber(image, "1000000012345600");
  return image;
}

}  // namespace

void SetCardNumber(sim::CardImage& image, const std::string& number) {
  std::vector<uint8_t>& identification = image.files[0x0520].bytes;
  // The file only grows, so an image without 0x0520 still gets 17 bytes. A longer file keeps its
  // length.
  if (identification.size() < 17) identification.resize(17);
  // Clears bytes 1 to 16 so that a short number is followed by zeros rather than pattern bytes.
  // Byte 0 is left as it was.
  std::fill(identification.begin() + 1, identification.begin() + 17, 0);
  // Characters past 16 are dropped. The default "1000000012345600" fills the slot exactly.
  std::copy_n(number.begin(), std::min<std::size_t>(number.size(), 16), identification.begin() + 1);
}

// EF_Places is shorter than its slot; the rest of the slot stays zero.
sim::CardImage DriverImage() {
  sim::CardImage image = ImageOf(kCardDriver, {{0x0002, 25},
                                               {0x0005, 8},
                                               {0x0501, 10},
                                               {0x0520, 143},
                                               {0x0521, 53},
                                               {0x0502, 1728},
                                               {0x0503, 1152},
                                               {0x0504, 13780},
                                               {0x0505, 6202},
                                               {0x0506, 500},
                                               {0x0507, 19},
                                               {0x0508, 46},
                                               {0x0522, 280},
                                               {0xC100, 194},
                                               {0xC108, 194},
                                               {0x050E, 4}});
  // ISO 8859-5 letters in the surname and in the card issue date.
  std::vector<uint8_t>& identification = image.files[0x0520].bytes;
  // These writes fall at offsets 53–56 and 66–67 of the 143-byte file, past the card number in
  // bytes 1 to 16.
  identification[66] = 0xB0;
  identification[67] = 0xEF;
  identification[53] = 0xB0;
  identification[54] = 0xC1;
  identification[55] = 0xD2;
  identification[56] = 0xEF;
  return image;
}

sim::CardImage WorkshopImage() {
  return ImageOf(kCardWorkshop, {{0x0002, 25},
                                 {0x0005, 8},
                                 {0x0501, 11},
                                 {0x0520, 211},
                                 {0x0502, 432},
                                 {0x0503, 288},
                                 {0x0504, 496},
                                 {0x0505, 250},
                                 {0x0506, 81},
                                 {0x0507, 19},
                                 {0x0508, 46},
                                 {0x0522, 10},
                                 {0xC100, 194},
                                 {0xC108, 194},
                                 {0x0509, 2},
                                 {0x050A, 26778}});
}

sim::CardImage ControlImage() {
  return ImageOf(kCardControl, {{0x0002, 25},
                                {0x0005, 8},
                                {0x0501, 5},
                                {0x0520, 211},
                                {0x050C, 3000},
                                {0xC100, 194},
                                {0xC108, 194}});
}

sim::CardImage CompanyImage() {
  return ImageOf(kCardCompany, {{0x0002, 25},
                                {0x0005, 8},
                                {0x0501, 5},
                                {0x0520, 139},
                                {0x050D, 3000},
                                {0xC100, 194},
                                {0xC108, 194}});
}

namespace {

// Concatenates the parts in argument order and keeps duplicates. This order is the plan order the
// tests compare against.
std::vector<RawFile> Joined(std::initializer_list<std::vector<RawFile>> parts) {
  std::vector<RawFile> files;
  for (const std::vector<RawFile>& part : parts)
    files.insert(files.end(), part.begin(), part.end());
  return files;
}

// The first files of both reads, and those after the driver's licence.
const std::vector<RawFile> kLeadingFiles = {{"EF_ICC.bin", 0x0002},
                                            {"EF_IC.bin", 0x0005},
                                            {"EF_Application_Identification.bin", 0x0501},
                                            {"EF_Identification.bin", 0x0520}};
// Both reads share this list. The driver's read puts the licence file before it and the workshop's
// read does not.
const std::vector<RawFile> kRecordFiles = {{"EF_Events_Data.bin", 0x0502},
                                           {"EF_Faults_Data.bin", 0x0503},
                                           {"EF_Driver_Activity_Data.bin", 0x0504},
                                           {"EF_Vehicle_Used.bin", 0x0505},
                                           {"EF_Places.bin", 0x0506},
                                           {"EF_Current_Usage.bin", 0x0507},
                                           {"EF_Control_Activity_Data.bin", 0x0508},
                                           {"EF_Specific_Conditions.bin", 0x0522},
                                           {"EF_Card_Certificate.bin", 0xC100},
                                           {"EF_CA_Certificate.bin", 0xC108}};

}  // namespace

// The order is the leading files, then the licence, then the records, then the download file.
std::vector<RawFile> DriverRawFiles() {
  return Joined({kLeadingFiles,
                 {{"EF_Driving_Licence_Info.bin", 0x0521}},
                 kRecordFiles,
                 {{"EF_Driver_Card_Download.bin", 0x050E}}});
}

std::vector<RawFile> WorkshopRawFiles() {
  return Joined({kLeadingFiles,
                 kRecordFiles,
                 {{"EF_WorkShop_Card_Download.bin", 0x0509}, {"EF_Calibration.bin", 0x050A}}});
}

std::vector<std::string> NamesOf(const std::vector<RawFile>& files) {
  std::vector<std::string> names;
  for (const RawFile& file : files) names.push_back(file.name);
  return names;
}

// at throws if the file is absent. Example: the 500-byte 0x0506 cut to 1000 gives 500 pattern
// bytes followed by 500 zeros.
std::vector<uint8_t> Prefix(const sim::CardImage& image, uint16_t fileId, std::size_t size) {
  std::vector<uint8_t> bytes = image.files.at(fileId).bytes;
  bytes.resize(size, 0);
  return bytes;
}

// The reader is added to the fake before the context opens and the workflow builds its reader
// list.
Rig::Rig() {
  pcsc.AddReader(kReader);
  card.OpenContext();
  workflow.FillReaderList();
  files.folders = {"/", "/upload"};
}

// The image is moved into the fake first so that the poll finds a card in kReader.
void Rig::Insert(sim::CardImage image) {
  pcsc.InsertCard(kReader, std::move(image));
  workflow.PollCardPresence();
}

// Connects to whichever reader the card access reports as selected; the rig adds only kReader.
void Rig::Connect() { card.ConnectCard(card.SelectedReaderName(), 0); }

}  // namespace velomir::test
