/*
 * Handles changes of the filter combo boxes by redrawing the matching view for the selected item.
 * Each handler first asks RecordSlotsOf for the loaded card's slots and returns when there are
 * none.
 */
#include "views/card_views.h"

namespace velomir {

namespace {

// The filters of the day lists: run the day view on the selected item's
// text, or on an empty text when none is selected. An empty list runs nothing.
template <typename DayView>
void RunDayFilter(const ComboBox& days, const CardData& data, DayView view) {
  const std::optional<RecordSlots> slots = RecordSlotsOf(data);
  if (!slots || days.items.empty()) return;
  view(*slots, days.CurrentText());
}

}  // namespace

void ComboBox1Change(Screen& screen, const CardData& data) {
  const std::optional<RecordSlots> slots = RecordSlotsOf(data);
  if (!slots) return;
  // Item 0 shows events and item 1 faults; any other index leaves the grid as it is.
  if (screen.ComboBox1.current == 0) {
    ShowEventsAndFaults(screen, *slots, data.counts, kEventListEvents);
  } else if (screen.ComboBox1.current == 1) {
    ShowEventsAndFaults(screen, *slots, data.counts, kEventListFaults);
  }
}

void ComboBox3Change(Screen& screen, const CardData& data) {
  const std::optional<RecordSlots> slots = RecordSlotsOf(data);
  const ComboBox& days = screen.ComboBox3;
  // Unlike RunDayFilter, this handler also returns when nothing is selected (-1) or the index is
  // past the last item, so the activity view never gets an empty text.
  if (!slots || days.current < 0 || days.current >= static_cast<int>(days.items.size())) {
    return;
  }
  ShowActivityDay(screen, *slots, data.counts, days.CurrentText());
}

void ComboBox4Change(Screen& screen, const CardData& data) {
  RunDayFilter(screen.ComboBox4, data, [&](const RecordSlots& slots, const std::string& text) {
    ShowConditionsOfDay(screen, slots, text);
  });
}

void ComboBox5Change(Screen& screen, const CardData& data) {
  RunDayFilter(screen.ComboBox5, data, [&](const RecordSlots& slots, const std::string& text) {
    ShowVehiclesOfDay(screen, slots, data.counts, text);
  });
}

void ComboBox6Change(Screen& screen, const CardData& data) {
  RunDayFilter(screen.ComboBox6, data, [&](const RecordSlots& slots, const std::string& text) {
    ShowPlacesOfDay(screen, slots, data.counts, text);
  });
}

}  // namespace velomir
