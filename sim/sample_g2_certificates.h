// The certificates of DF Tachograph_G2 of the sample second-generation
// cards, under the test gen2 chain of test_pki_g2.h.
#pragma once

#include <cstdint>
#include <vector>

namespace velomir::sim {

// The file 0xC100, 0xC101 or 0xC108; empty for any other.
std::vector<uint8_t> SampleDriverG2Certificate(uint16_t fileId);
// The same for the sample second-generation workshop card (its member
// state's certificate the driver card's).
std::vector<uint8_t> SampleWorkshopG2Certificate(uint16_t fileId);

}  // namespace velomir::sim
