// velomir-samples OUTDIR: writes the sample cards as card-image folders
// (OUTDIR/driver, OUTDIR/driver-g2, OUTDIR/workshop, OUTDIR/workshop-g2,
// OUTDIR/control, OUTDIR/company) for
// velomir-vcard and the demo, and the root key of their TEST certificate
// chain as OUTDIR/test_root_key.bin, the root certificate of their TEST
// gen2 chain as OUTDIR/test_g2_root.bin (both for --trust-root).
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <iostream>
#include <string>

#include "sim/sample_cards.h"
#include "sim/test_pki.h"
#include "sim/test_pki_g2.h"

namespace {

constexpr char kUsage[] = "usage: velomir-samples OUTDIR\n       velomir-samples --help\n";

constexpr char kHelp[] =
    "\n"
    "Writes the sample cards as card-image folders for velomir-vcard: OUTDIR/driver,\n"
    "OUTDIR/driver-g2, OUTDIR/workshop, OUTDIR/workshop-g2, OUTDIR/control and\n"
    "OUTDIR/company; and for velomir-cli --trust-root the root key of their test\n"
    "certificate chain,\n"
    "OUTDIR/test_root_key.bin, and the root certificate of their test gen2 chain,\n"
    "OUTDIR/test_g2_root.bin. OUTDIR is made when missing.\n"
    "\n"
    "  -h, --help   show this help\n";

bool MakeFolder(const std::string& path) {
  return mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::cout << kUsage << kHelp;
    return 0;
  }
  if (argc != 2) {
    std::cerr << kUsage;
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
      {"driver-g2", velomir::sim::SampleDriverG2Card},
      {"workshop", velomir::sim::SampleWorkshopCard},
      {"workshop-g2", velomir::sim::SampleWorkshopG2Card},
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
  const std::vector<uint8_t> root = velomir::sim::TestRootKeyFile();
  std::ofstream key(out + "/test_root_key.bin", std::ios::binary | std::ios::trunc);
  key.write(reinterpret_cast<const char*>(root.data()), static_cast<std::streamsize>(root.size()));
  key.close();
  if (!key) {
    std::cerr << "velomir-samples: cannot write " << out << "/test_root_key.bin\n";
    return 1;
  }
  const std::vector<uint8_t> g2Root = velomir::sim::TestG2RootCertificate();
  std::ofstream g2(out + "/test_g2_root.bin", std::ios::binary | std::ios::trunc);
  g2.write(reinterpret_cast<const char*>(g2Root.data()),
           static_cast<std::streamsize>(g2Root.size()));
  g2.close();
  if (!g2) {
    std::cerr << "velomir-samples: cannot write " << out << "/test_g2_root.bin\n";
    return 1;
  }
  return 0;
}
