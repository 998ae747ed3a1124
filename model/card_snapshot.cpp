#include "model/card_snapshot.h"

namespace velomir {

void ClearCardSnapshot(CardSnapshot& snapshot) { snapshot = CardSnapshot{}; }

}  // namespace velomir
