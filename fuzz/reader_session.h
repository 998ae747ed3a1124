// One session of the card reader fuzz target: connect, both probes, then
// every file of every download plan read whole, the master file's two
// files first, a hash and signature, then the files of DF Tachograph_G2
// and its signature. Each result is checked against the rules of the reader
// (a broken one aborts). The seeds are recorded from the same session
// against the virtual sample cards.
#pragma once

#include <cstddef>
#include <functional>

#include "card/pcsc_api.h"

namespace velomir::fuzz {

// transmissions: how many transmissions the service has seen so far.
void RunReaderSession(PcscApi& api, const std::function<std::size_t()>& transmissions);

}  // namespace velomir::fuzz
