// What several benchmarks share: the full driver card signed under the
// test chain, that chain's root, and a scratch folder of their own.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/maximal_cards.h"
#include "ddd/public_keys.h"
#include "records/card_files.h"
#include "sim/test_pki.h"

namespace velomir::bench {

inline EuropeanPublicKey TestRoot() {
  const std::vector<uint8_t> file = sim::TestRootKeyFile();
  return *ParseEuropeanPublicKey(Bytes(file.data(), file.size()));
}

// The full driver card with the test chain and its signing key.
inline CardImage SignedFullDriverCard() {
  CardImage image = FullDriverCard();
  KeyIdentifier serial{};
  std::copy_n(image.files.at(ef::ICC).bytes.begin() + 1, serial.size(), serial.begin());
  image.files[ef::Card_Certificate].bytes =
      sim::TestCardCertificate(sim::kTestDriverCardKeyPem, serial, kCardDriver, 0x7B000000);
  image.files[ef::CA_Certificate].bytes = sim::TestMemberStateCertificate();
  image.signingKeyPem = sim::kTestDriverCardKeyPem;
  return image;
}

// A new empty folder under the system's temporary folder, removed with
// all it holds when the benchmark is done with it.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "velomir-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  // Empty when no folder could be made.
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace velomir::bench
