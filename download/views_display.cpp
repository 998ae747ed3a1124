// The production hand-over: the display operations of views/.
#include "download/read_workflow.h"
#include "views/card_views.h"

namespace velomir {

void ViewsDisplay::ShowDriverCard() { velomir::ShowDriverCard(screen_, data_); }
void ViewsDisplay::ShowWorkshopCard() { velomir::ShowWorkshopCard(screen_, data_); }
void ViewsDisplay::ShowControlCard() { velomir::ShowControlCard(screen_, data_); }
void ViewsDisplay::ShowCompanyCard() { velomir::ShowCompanyCard(screen_, data_); }

}  // namespace velomir
