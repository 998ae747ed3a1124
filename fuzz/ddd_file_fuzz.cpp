// Any bytes as a card download file (.ddd): the block parser, the signature
// verification with the test chain's root and, for a file that parses, the
// slots and the display of the card.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "ddd/ddd_file.h"
#include "ddd/verification.h"
#include "download/card_file_open.h"
#include "sim/test_pki.h"

namespace {

const velomir::EuropeanPublicKey& Root() {
  static const velomir::EuropeanPublicKey root = [] {
    const std::vector<uint8_t> file = velomir::sim::TestRootKeyFile();
    return *velomir::ParseEuropeanPublicKey(velomir::Bytes(file.data(), file.size()));
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, std::size_t size) {
  using namespace velomir;
  const Bytes file(input, size);
  const auto parsed = ParseDddFile(file);
  if (const auto* contents = std::get_if<DddContents>(&parsed)) {
    VerifyCardDownload(contents->download, Root());
    // What was read is written back block for block.
    if (WriteDddFile(contents->download).size() > size) __builtin_trap();
  }
  auto data = std::make_unique<CardData>();
  Screen screen = NewScreen();
  ViewsDisplay display(screen, *data);
  OpenCardDownloadBytes(file, "fuzz.ddd", Root(), *data, screen, display);
  return 0;
}
