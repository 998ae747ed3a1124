#include "download_rig.h"

#include <algorithm>

namespace velomir::test {

std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return "";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool RecordingFiles::CreateDirectory(const std::string& path) {
  directoryCalls.push_back(path);
  if (directories.count(path) != 0 || directories.count(ParentOf(path)) == 0) return false;
  directories.insert(path);
  return true;
}

WriteResult RecordingFiles::WriteWhole(const std::string& path, const uint8_t* data,
                                       std::size_t size) {
  if (directories.count(ParentOf(path)) == 0) return WriteResult::CannotCreate;
  if (shortWrites && size > 0) {
    files[path].assign(data, data + size - 1);
    return WriteResult::WriteFailed;
  }
  files[path].assign(data, data + size);
  return WriteResult::Ok;
}

WriteResult RecordingFiles::ReplaceAtomically(const std::string& path,
                                              const std::string& bytes) {
  return WriteWhole(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

namespace {

class RecordingStagedFiles : public StagedFiles {
 public:
  RecordingStagedFiles(RecordingFiles& files, std::string folder)
      : files_(files), folder_(std::move(folder)) {}
  WriteResult Add(const std::string& name, const std::string& bytes) override {
    if (files_.directories.count(folder_) == 0 &&
        files_.directories.count(ParentOf(folder_)) == 0) {
      return WriteResult::CannotCreate;
    }
    if (files_.shortWrites && !bytes.empty()) return WriteResult::WriteFailed;
    staged_[name].assign(bytes.begin(), bytes.end());
    return WriteResult::Ok;
  }
  std::vector<std::string> Commit(const std::vector<std::string>& replaced) override {
    std::vector<std::string> notPlaced;
    if (files_.directories.count(folder_) == 0 && !files_.CreateDirectory(folder_)) {
      for (const auto& [name, bytes] : staged_) notPlaced.push_back(name);
      return notPlaced;
    }
    for (const auto& [name, bytes] : staged_) files_.files[folder_ + "/" + name] = bytes;
    for (const std::string& name : replaced) {
      if (staged_.count(name) == 0) files_.files.erase(folder_ + "/" + name);
    }
    return notPlaced;
  }

 private:
  RecordingFiles& files_;
  std::string folder_;
  std::map<std::string, std::vector<uint8_t>> staged_;
};

}  // namespace

std::unique_ptr<StagedFiles> RecordingFiles::StageFiles(const std::string& folder) {
  return std::make_unique<RecordingStagedFiles>(*this, folder);
}

EntryKind RecordingFiles::KindOf(const std::string& path) {
  if (files.count(path) != 0) return EntryKind::RegularFile;
  return directories.count(path) != 0 ? EntryKind::Other : EntryKind::None;
}

bool RecordingFiles::Exists(const std::string& path) {
  return files.count(path) != 0 || directories.count(path) != 0;
}

std::optional<std::vector<uint8_t>> RecordingFiles::ReadWhole(const std::string& path,
                                                             std::size_t maxBytes) {
  const auto found = files.find(path);
  if (found == files.end()) return std::nullopt;
  std::vector<uint8_t> bytes = found->second;
  if (bytes.size() > maxBytes) bytes.resize(maxBytes);
  return bytes;
}

std::vector<uint8_t> Pattern(uint16_t fileId, std::size_t size) {
  std::vector<uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<uint8_t>((fileId * 37 + (fileId >> 8) * 11 + i * 13 + 1) & 0xFF);
  }
  return bytes;
}

namespace {

using FileSizes = std::initializer_list<std::pair<uint16_t, std::size_t>>;

sim::CardImage ImageOf(uint8_t cardType, FileSizes sizes) {
  sim::CardImage image;
  for (const auto& [fileId, size] : sizes) image.files[fileId].bytes = Pattern(fileId, size);
  image.files[0x0501].bytes[0] = cardType;
  SetCardNumber(image, "1000000012345600");
  return image;
}

}  // namespace

void SetCardNumber(sim::CardImage& image, const std::string& number) {
  std::vector<uint8_t>& identification = image.files[0x0520].bytes;
  if (identification.size() < 17) identification.resize(17);
  std::fill(identification.begin() + 1, identification.begin() + 17, 0);
  std::copy_n(number.begin(), std::min<std::size_t>(number.size(), 16),
              identification.begin() + 1);
}

// EF_Places is shorter than its slot; the rest of the slot stays zero.
sim::CardImage DriverImage() {
  sim::CardImage image = ImageOf(
      kCardDriver, {{0x0002, 25},    {0x0005, 8},     {0x0501, 10},   {0x0520, 143},
                    {0x0521, 53},    {0x0502, 1728},  {0x0503, 1152}, {0x0504, 13780},
                    {0x0505, 6202},  {0x0506, 500},   {0x0507, 19},   {0x0508, 46},
                    {0x0522, 280},   {0xC100, 194},   {0xC108, 194},  {0x050E, 4}});
  // ISO 8859-5 letters in the surname and in the card issue date.
  std::vector<uint8_t>& identification = image.files[0x0520].bytes;
  identification[66] = 0xB0;
  identification[67] = 0xEF;
  identification[53] = 0xB0;
  identification[54] = 0xC1;
  identification[55] = 0xD2;
  identification[56] = 0xEF;
  return image;
}

sim::CardImage WorkshopImage() {
  return ImageOf(kCardWorkshop,
                 {{0x0002, 25},   {0x0005, 8},    {0x0501, 11},   {0x0520, 211},
                  {0x0502, 432},  {0x0503, 288},  {0x0504, 496},  {0x0505, 250},
                  {0x0506, 81},   {0x0507, 19},   {0x0508, 46},   {0x0522, 10},
                  {0xC100, 194},  {0xC108, 194},  {0x0509, 2},    {0x050A, 26778}});
}

sim::CardImage ControlImage() {
  return ImageOf(kCardControl, {{0x0002, 25}, {0x0005, 8}, {0x0501, 5}, {0x0520, 211},
                                {0x050C, 3000}, {0xC100, 194}, {0xC108, 194}});
}

sim::CardImage CompanyImage() {
  return ImageOf(kCardCompany, {{0x0002, 25}, {0x0005, 8}, {0x0501, 5}, {0x0520, 139},
                                {0x050D, 3000}, {0xC100, 194}, {0xC108, 194}});
}

std::vector<uint8_t> Prefix(const sim::CardImage& image, uint16_t fileId, std::size_t size) {
  std::vector<uint8_t> bytes = image.files.at(fileId).bytes;
  bytes.resize(size, 0);
  return bytes;
}

Rig::Rig() {
  pcsc.AddReader(kReader);
  card.OpenContext();
  workflow.FillReaderList();
  files.directories = {"/", "/upload"};
}

void Rig::Insert(sim::CardImage image) {
  pcsc.InsertCard(kReader, std::move(image));
  workflow.PollCardPresence();
}

void Rig::Connect() { card.ConnectCard(card.SelectedReaderName(), 0); }

}  // namespace velomir::test
