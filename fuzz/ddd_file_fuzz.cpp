// Any bytes as a card download file (.ddd): the block parser, the signature
// verification of both generations with the test chains' roots and, for a
// file that parses, the slots and the display of the card, and what the
// window "Подлинность данных" makes of its verification. The same bytes
// go to the gen2 certificate parser, which the certificate blocks reach only
// once a file is well formed.
#include <cstddef>
#include <cstdint>

#include "ddd/ddd_file.h"
#include "ddd/verification.h"
#include "download/authenticity.h"
#include "download/card_file_open.h"
#include "fuzz/card_exercise.h"
#include "sim/test_pki.h"
#include "sim/test_pki_g2.h"

namespace {

const velomir::TrustRoots& Roots() {
  static const velomir::TrustRoots roots = [] {
    const std::vector<uint8_t> key = velomir::sim::TestRootKeyFile();
    const std::vector<uint8_t> g2 = velomir::sim::TestG2RootCertificate();
    return velomir::TrustRoots(
        *velomir::ParseEuropeanPublicKey(velomir::Bytes(key.data(), key.size())),
        velomir::ParseG2RootCertificate(velomir::Bytes(g2.data(), g2.size())));
  }();
  return roots;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, std::size_t size) {
  using namespace velomir;
  const Bytes file(input, size);
  if (const auto certificate = ParseCvCertificate(file)) {
    if (certificate->body.size() + certificate->signature.size() > size) __builtin_trap();
  }
  // The opening below verifies what parses; the parse alone is checked
  // here: what was read is written back block for block.
  const auto parsed = ParseDddFile(file);
  if (const auto* contents = std::get_if<DddContents>(&parsed)) {
    if (WriteDddFile(contents->download).size() > size) __builtin_trap();
  }
  CardData& data = fuzz::ClearedCardData();
  Screen screen = NewScreen();
  ViewsDisplay display(screen, data);
  const auto opened = OpenCardDownloadBytes(file, "fuzz.ddd", Roots(), data, screen, display);
  if (const auto* shown = std::get_if<OpenedCardFile>(&opened)) {
    const Authenticity authenticity = AuthenticityOf(shown->signatures, shown->download.cardType);
    if (authenticity.summary.text.empty()) __builtin_trap();
  }
  return 0;
}
