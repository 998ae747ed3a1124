// Sample cards of the four types with realistic content, for tests and the demo.
#pragma once

#include "sim/card_image.h"

namespace velomir::sim {

CardImage SampleDriverCard();
// A second-generation driver card of version 2: the first-generation
// application of SampleDriverCard and DF Tachograph_G2 with every file of
// that application.
CardImage SampleDriverG2Card();
CardImage SampleWorkshopCard();
// A second-generation workshop card of version 2: the first-generation
// application of SampleWorkshopCard and DF Tachograph_G2 with its
// calibrations in their second-generation form and every other file of
// that application.
CardImage SampleWorkshopG2Card();
CardImage SampleControlCard();
CardImage SampleCompanyCard();
// SampleDriverCard with its cardExpiryDate the day before its download's
// time (the newest time it holds): a card past its end of validity.
CardImage ExpiredSampleDriverCard();

}  // namespace velomir::sim
