// The holder panel of a driver or workshop card: which fields show where,
// and what they hold. The panel shows texts untrimmed.
#pragma once

#include "records/card_snapshot.h"
#include "views/screen.h"

namespace velomir {

// Edit2 to Edit9, HolderLangLabel of a driver card (Edit5/Edit6 show
// "нет данных" for a zero date).
void WriteDriverHolderFields(Screen& screen, const CardData& data);
// The same for a workshop card; Edit8 is not written.
void WriteWorkshopHolderFields(Screen& screen, const CardData& data);

// The mark of a card past its end of validity at its download (the
// verification decides it): "срок действия карты истёк" under the expiry
// date (Edit6) when that field is shown; hidden otherwise.
void MarkCardExpiry(Screen& screen, bool expired);

// Bytes of a two-character language code, ASCII letters upper-cased.
std::string UpperCaseLanguage(Bytes language);

}  // namespace velomir
