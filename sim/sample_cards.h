// Sample cards of the four types with realistic content, for tests and the demo.
#pragma once

#include "sim/card_image.h"

namespace velomir::sim {

CardImage SampleDriverCard();
CardImage SampleWorkshopCard();
CardImage SampleControlCard();
CardImage SampleCompanyCard();

}  // namespace velomir::sim
