// A virtual tachograph card: its elementary files and how each answers.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "records/card_files.h"

namespace velomir::sim {

enum class FileBehaviour {
  Readable,
  SelectRefused,  // SELECT answered 6A82
  ReadRefused,    // SELECT 9000, READ BINARY answered 6982
};

enum class EndOfFile {
  ExactLength,  // a too-long Le inside the file gets 6Cxx with the remaining length
  WrongLength,  // a too-long Le gets 6700
};

// A fault of the link or the card: the READ BINARY at `offset` of the file
// gets `sw` in place of its data, the first `times` times it is sent. The
// status word 9000 stands for a short answer: half the bytes asked for (or
// the fewer the file still holds), with 9000.
struct ReadFault {
  uint16_t offset = 0;
  uint16_t sw = 0x6F00;
  int times = 1;
};

struct CardFile {
  std::vector<uint8_t> bytes;
  FileBehaviour behaviour = FileBehaviour::Readable;
};

// Identifiers 0x0002 (EF_ICC) and 0x0005 (EF_IC) lie under the master file;
// every other file under the tachograph application.
struct CardImage {
  bool hasApplication = true;
  EndOfFile endOfFile = EndOfFile::ExactLength;
  std::map<uint16_t, CardFile> files;
  // The files of DF Tachograph_G2 by identifier; a card without any has no
  // second-generation application and refuses its SELECT.
  std::map<uint16_t, CardFile> g2Files;
  // The card's private TEST key (PEM) for PERFORM HASH OF FILE and PSO:
  // COMPUTE DIGITAL SIGNATURE; a card without one refuses both.
  std::string signingKeyPem;
  // The TEST ECDSA key (PEM) with which DF Tachograph_G2 signs its files,
  // the key of its card signing certificate; without one the application
  // refuses both commands.
  std::string g2SigningKeyPem;
  // Faults of the link by file identifier, in DF Tachograph (readFaults)
  // and in DF Tachograph_G2 (g2ReadFaults); not saved with the image.
  std::map<uint16_t, std::vector<ReadFault>> readFaults;
  std::map<uint16_t, std::vector<ReadFault>> g2ReadFaults;
  // A card that refuses to be marked as downloaded: the UPDATE BINARY of
  // the file by identifier answers this status word in place of writing,
  // in DF Tachograph (updateRefusals) and in DF Tachograph_G2
  // (g2UpdateRefusals); not saved with the image.
  std::map<uint16_t, uint16_t> updateRefusals;
  std::map<uint16_t, uint16_t> g2UpdateRefusals;
};

// The file of a card-image folder that holds its test signing key (the
// gen2 key in the subfolder G2 under the same name).
constexpr const char kSigningKeyFileName[] = "card_signing_key.pem";

constexpr bool IsMasterFileId(uint16_t fileId) { return fileId == ef::ICC || fileId == ef::IC; }

// A folder of EF_<name>.bin files, the layout the raw file store writes
// (the second-generation files in its subfolder G2), and the signing keys
// when the card has them. Only readable files are
// saved; loading gives readable files.
bool LoadCardImage(const std::string& folder, CardImage* image);
bool SaveCardImage(const CardImage& image, const std::string& folder);

}  // namespace velomir::sim
