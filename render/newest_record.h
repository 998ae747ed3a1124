// The row of the record list that is drawn bold: the newest-record index of
// the file the list shows for the loaded card type.
#pragma once

#include "model/card_snapshot.h"

namespace velomir::render {

// calibrationPointerNewestRecord (workshop card), controlPointerNewestRecord
// (control card) or companyPointerNewestRecord (company card); -1 for any
// other card type, so that no row is bold.
int NewestRecordRow(const CardData& data);

}  // namespace velomir::render
