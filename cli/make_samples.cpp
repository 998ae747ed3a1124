// velomir-samples OUTDIR: writes the four sample cards as card-image folders
// (OUTDIR/driver, OUTDIR/workshop, OUTDIR/control, OUTDIR/company) for
// velomir-vcard and the demo.
#include <sys/stat.h>

#include <cerrno>
#include <iostream>
#include <string>

#include "sim/sample_cards.h"

namespace {

bool MakeFolder(const std::string& path) {
  return mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: velomir-samples OUTDIR\n";
    return 2;
  }
  const std::string out = argv[1];
  if (!MakeFolder(out)) {
    std::cerr << "velomir-samples: cannot create " << out << '\n';
    return 1;
  }
  const struct {
    const char* name;
    velomir::sim::CardImage (*make)();
  } cards[] = {
      {"driver", velomir::sim::SampleDriverCard},
      {"workshop", velomir::sim::SampleWorkshopCard},
      {"control", velomir::sim::SampleControlCard},
      {"company", velomir::sim::SampleCompanyCard},
  };
  for (const auto& card : cards) {
    const std::string folder = out + "/" + card.name;
    if (!MakeFolder(folder) || !velomir::sim::SaveCardImage(card.make(), folder)) {
      std::cerr << "velomir-samples: cannot write " << folder << '\n';
      return 1;
    }
  }
  return 0;
}
