// The APDU responder of the virtual card: APDU in, response out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "sim/card_image.h"

namespace velomir::sim {

class Responder {
 public:
  explicit Responder(CardImage image) : image_(std::move(image)) {}

  // Answers one command APDU (SELECT MF, SELECT application, SELECT by file
  // identifier, READ BINARY, UPDATE BINARY, PERFORM HASH OF FILE, PSO:
  // COMPUTE DIGITAL SIGNATURE); anything else gets 6D00 or 6E00.
  std::vector<uint8_t> Answer(const std::vector<uint8_t>& apdu);
  // Power-on or reset: back to the master file, no file selected.
  void Reset();

  std::size_t apduCount() const { return apduCount_; }
  const CardImage& image() const { return image_; }
  CardImage& image() { return image_; }

 private:
  std::vector<uint8_t> Select(const std::vector<uint8_t>& apdu);
  std::vector<uint8_t> SelectElementaryFile(uint16_t fileId);
  std::vector<uint8_t> ReadBinary(const std::vector<uint8_t>& apdu);
  std::vector<uint8_t> UpdateBinary(const std::vector<uint8_t>& apdu);
  std::vector<uint8_t> ReadBinaryOdd(const std::vector<uint8_t>& apdu);
  // `le` bytes of the selected file at the offset, `wrapped` in the '53'
  // object of an odd READ BINARY.
  std::vector<uint8_t> ReadAt(std::size_t offset, std::size_t le, bool wrapped);
  std::vector<uint8_t> PerformHashOfFile(const std::vector<uint8_t>& apdu);
  std::vector<uint8_t> ComputeDigitalSignature(const std::vector<uint8_t>& apdu);

  // The signing key of the application selected (empty: it does not sign).
  const std::string& SigningKey() const;
  // The files of the directory selected (none in the master file).
  std::map<uint16_t, CardFile>& DirectoryFiles();

  CardImage image_;
  bool inApplication_ = false;  // in DF Tachograph or DF Tachograph_G2
  bool inG2Application_ = false;
  int selectedFile_ = -1;  // file identifier, -1 for none
  int hashedFile_ = -1;    // the file of the last PERFORM HASH OF FILE, -1 for none
  std::size_t apduCount_ = 0;
  std::vector<ReadFault> noFaults_;  // of a file without any
};

}  // namespace velomir::sim
