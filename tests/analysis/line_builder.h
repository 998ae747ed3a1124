// Small timelines for the rule tables: periods one after another from a
// start, each given by its kind and length.
#pragma once

#include <vector>

#include "analysis/timeline.h"
#include "sim/card_builders.h"

namespace velomir::analysis::test {

constexpr Kind R = Kind::Rest;
constexpr Kind D = Kind::Driving;
constexpr Kind W = Kind::Work;
constexpr Kind A = Kind::Availability;
constexpr Kind U = Kind::Unknown;

struct Step {
  Kind kind;
  int minutes;
  bool crew = false;
};

constexpr int h(int hours, int minutes = 0) { return hours * 60 + minutes; }

// 00:00 UTC of a date, in minutes.
inline Minute At(int year, int month, int day, int hour = 0, int minute = 0) {
  return Minute{sim::UtcSeconds(year, month, day, hour, minute)} / 60;
}

// Monday 4 March 2024, 00:00 UTC.
inline Minute Monday() { return At(2024, 3, 4); }

inline std::vector<Period> Line(Minute start, const std::vector<Step>& steps) {
  std::vector<Period> line;
  for (const Step& s : steps) {
    line.push_back({start, start + s.minutes, s.kind, s.crew});
    start += s.minutes;
  }
  return line;
}

// Days of `driving` minutes each (from 06:00, the rest of the day rest),
// after a long rest that ends at 06:00 of the first day.
inline std::vector<Step> Days(const std::vector<int>& driving) {
  std::vector<Step> steps{{R, h(6)}};
  for (std::size_t i = 0; i < driving.size(); ++i) {
    steps.push_back({D, driving[i]});
    steps.push_back({R, h(24) - driving[i]});
  }
  return steps;
}

}  // namespace velomir::analysis::test
