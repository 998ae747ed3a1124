// Any answers of a card, any status words and failed transmissions, fed to
// the two probes and to the whole-file reader for every file a plan reads.
#include <cstddef>
#include <cstdint>

#include "fuzz/reader_session.h"
#include "fuzz/scripted_pcsc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, std::size_t size) {
  velomir::fuzz::ScriptedPcsc pcsc(std::span<const uint8_t>(input, size));
  velomir::fuzz::RunReaderSession(pcsc, [&] { return pcsc.transmissions(); });
  return 0;
}
