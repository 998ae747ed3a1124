/*
 * Loads and saves a CardImage as a folder with one file per catalogue identifier, the DF
 * Tachograph_G2 files in a subfolder and an optional PEM signing key beside each set. Loading
 * fills a local image and moves it into the caller's image only when every step succeeds, so a
 * failed load leaves the caller's image as it was. Saving writes the readable files first, then
 * the G2 subfolder and the keys.
 */
#include "sim/card_image.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "records/card_files.h"

namespace velomir::sim {

namespace {

// Every identifier of the catalogue, once: any other cannot be stored as a
// file.
std::vector<uint16_t> NamedFiles() {
  std::vector<uint16_t> ids;
  for (const CatalogueFile& file : kGen1Files) ids.push_back(file.id);
  for (const CatalogueFile& file : kGen2Files) {
    // A gen2 identifier that the gen1 catalogue already holds is not added again, so each shared
    // file is loaded once.
    if (!FindCardFile(kGen1Files, file.id)) ids.push_back(file.id);
  }
  return ids;
}

using NameOf = std::string (*)(uint16_t);

bool ReadFile(const std::filesystem::path& path, std::vector<uint8_t>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // Reaching the end of the file is not a failure here; only a badbit error makes the read fail.
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing before the check makes a failed final flush show in the stream state.
  out.close();
  return static_cast<bool>(out);
}

// Every named file of the folder; false when one cannot be read.
bool LoadFiles(const std::filesystem::path& folder, NameOf nameOf,
               std::map<uint16_t, CardFile>* files) {
  std::error_code error;
  for (uint16_t fileId : NamedFiles()) {
    const std::string name = nameOf(fileId);
    if (name == "0") continue;
    const std::filesystem::path path = folder / name;
    // A missing file, or an error while checking for it, is skipped rather than failing, so a
    // folder may hold any subset of the catalogue.
    if (!std::filesystem::is_regular_file(path, error)) continue;
    CardFile file;
    // A file that exists but cannot be read fails the whole load; every loaded file keeps the
    // default Readable behaviour.
    if (!ReadFile(path, &file.bytes)) return false;
    (*files)[fileId] = std::move(file);
  }
  return true;
}

bool SaveFiles(const std::map<uint16_t, CardFile>& files, NameOf nameOf,
               const std::filesystem::path& folder) {
  for (const auto& [fileId, file] : files) {
    const std::string name = nameOf(fileId);
    // Refused files are not written, because loading could only bring them back as readable ones.
    if (file.behaviour != FileBehaviour::Readable || name == "0") continue;
    if (!WriteFile(folder / name, file.bytes)) return false;
  }
  return true;
}

// A key file when there is one: a folder without it holds a card that
// does not sign.
bool LoadKey(const std::filesystem::path& path, std::string* pem) {
  std::error_code error;
  // With no key file this succeeds and leaves *pem as it was, which is empty for a freshly made
  // image.
  if (!std::filesystem::is_regular_file(path, error)) return true;
  std::vector<uint8_t> bytes;
  if (!ReadFile(path, &bytes)) return false;
  pem->assign(bytes.begin(), bytes.end());
  return true;
}

}  // namespace

bool LoadCardImage(const std::string& folder, CardImage* image) {
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) return false;
  CardImage loaded;
  if (!LoadFiles(folder, FileNameOf, &loaded.files)) return false;
  // A folder without the G2 subfolder finds no files there and loads with empty g2Files, which is
  // still success.
  if (!LoadFiles(std::filesystem::path(folder) / kG2Folder, G2BaseNameOf, &loaded.g2Files))
    return false;
  const std::filesystem::path key = std::filesystem::path(folder) / kSigningKeyFileName;
  if (!LoadKey(key, &loaded.signingKeyPem)) return false;
  const std::filesystem::path g2Key =
      std::filesystem::path(folder) / kG2Folder / kSigningKeyFileName;
  if (!LoadKey(g2Key, &loaded.g2SigningKeyPem)) return false;
  *image = std::move(loaded);
  return true;
}

bool SaveCardImage(const CardImage& image, const std::string& folder) {
  std::error_code error;
  // An existing folder gives no error; files already in it that are not rewritten are left in
  // place.
  std::filesystem::create_directories(folder, error);
  if (error) return false;
  if (!SaveFiles(image.files, FileNameOf, folder)) return false;
  // The subfolder is made only for G2 files, so an image without them loads back with empty
  // g2Files.
  if (!image.g2Files.empty()) {
    const std::filesystem::path g2 = std::filesystem::path(folder) / kG2Folder;
    std::filesystem::create_directories(g2, error);
    if (error || !SaveFiles(image.g2Files, G2BaseNameOf, g2)) return false;
  }
  if (!image.signingKeyPem.empty()) {
    const std::vector<uint8_t> pem(image.signingKeyPem.begin(), image.signingKeyPem.end());
    if (!WriteFile(std::filesystem::path(folder) / kSigningKeyFileName, pem)) return false;
  }
  // A G2 key is written only together with G2 files, so a G2 key on an image without G2 files is
  // not saved.
  if (!image.g2SigningKeyPem.empty() && !image.g2Files.empty()) {
    const std::vector<uint8_t> pem(image.g2SigningKeyPem.begin(), image.g2SigningKeyPem.end());
    const std::filesystem::path g2 = std::filesystem::path(folder) / kG2Folder;
    if (!WriteFile(g2 / kSigningKeyFileName, pem)) return false;
  }
  return true;
}

}  // namespace velomir::sim
