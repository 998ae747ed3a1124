/*
 * Builds raw file names and tree titles from the catalogue rows declared in card_files.h.
 */
#include "records/card_files.h"

#include <algorithm>

namespace velomir {

namespace {

std::string RawFileName(const CatalogueFile* file) {
  return file ? std::string(file->name) + ".bin" : "0";
}

}  // namespace

std::string FileNameOf(uint16_t fileId) {
  const CatalogueFile* file = FindCardFile(kGen1Files, fileId);
  if (!file) {
    file = FindCardFile(kGen2Files, fileId);
    // Second-generation data files fall back to here; its certificates 0xC101 and 0xC109, which
    // have no first-generation row, give "0".
    if (file && !file->signs) file = nullptr;  // the certificates of DF Tachograph_G2
  }
  return RawFileName(file);
}

std::string G2BaseNameOf(uint16_t fileId) {
  const CatalogueFile* file = FindCardFile(kGen2Files, fileId);
  // Looks in the second generation first, so 0xC100 is named EF_Card_MA_Certificate.bin here.
  return file ? RawFileName(file) : FileNameOf(fileId);
}

std::string G2FileNameOf(uint16_t fileId) {
  return std::string(kG2Folder) + "/" + G2BaseNameOf(fileId);
}

std::string TitleOf(const CatalogueFile& file) {
  if (file.title) return file.title;
  std::string title = file.name;
  std::replace(title.begin(), title.end(), '_', ' ');
  return title;
}

}  // namespace velomir
