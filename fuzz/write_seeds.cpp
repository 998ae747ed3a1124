// velomir_fuzz_seeds CORPUS_DIR: writes the seed inputs of every fuzz
// target, made from the virtual sample cards, into CORPUS_DIR/<target>/.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ddd/ddd_file.h"
#include "fuzz/card_exercise.h"
#include "fuzz/card_slots.h"
#include "fuzz/g2_exercise.h"
#include "fuzz/reader_session.h"
#include "fuzz/scripted_pcsc.h"
#include "sim/fake_pcsc.h"
#include "sim/sample_cards.h"
#include "sim/signed_download.h"

namespace {

using namespace velomir;
namespace fs = std::filesystem;

bool WriteSeed(const fs::path& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
  fs::create_directories(folder);
  std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// The card's files laid into the slots of its type, then the slots one
// after another, behind the leading bytes: the input form of the card
// targets (their choices) and of the export target (its card type byte).
std::vector<uint8_t> CardSeed(const sim::CardImage& image, uint8_t cardType,
                              std::vector<uint8_t> seed) {
  auto data = std::make_unique<CardData>();
  const auto slots = fuzz::SlotsOfCardType(data->snapshot, cardType);
  for (const fuzz::SlotOfFile& file : slots) {
    const auto found = image.files.find(file.fileId);
    if (found != image.files.end()) {
      const auto& bytes = found->second.bytes;
      std::copy_n(bytes.begin(), std::min(bytes.size(), file.slot.size()), file.slot.begin());
    }
    seed.insert(seed.end(), file.slot.begin(), file.slot.end());
  }
  return seed;
}

std::vector<uint8_t> DddSeed(const CardDownload& download) {
  const std::string file = WriteDddFile(download);
  return std::vector<uint8_t>(file.begin(), file.end());
}

// The answers the virtual card gives to the reader session, as a script.
std::vector<uint8_t> ReaderSeed(const sim::CardImage& image) {
  sim::FakePcsc pcsc;
  pcsc.InsertCard("Virtual Reader", image);
  fuzz::RunReaderSession(pcsc, [&] { return pcsc.transmitCount(); });
  std::vector<uint8_t> script;
  for (const sim::LoggedApdu& apdu : pcsc.log()) fuzz::AppendAnswer(script, apdu.response);
  return script;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: velomir_fuzz_seeds CORPUS_DIR\n");
    return 2;
  }
  const fs::path root = argv[1];
  struct Sample {
    const char* name;
    sim::CardImage image;
    uint8_t cardType;
    const char* target;
  };
  const Sample samples[] = {
      {"sample_driver", sim::SampleDriverCard(), kCardDriver, "driver_card_fuzz"},
      {"sample_workshop", sim::SampleWorkshopCard(), kCardWorkshop, "workshop_card_fuzz"},
      {"sample_control", sim::SampleControlCard(), kCardControl, "control_card_fuzz"},
      {"sample_company", sim::SampleCompanyCard(), kCardCompany, "company_card_fuzz"},
  };
  // The head of each card alone (its counts and small files, the large
  // cyclic files empty) runs fast and lets the fuzzer work on the counts.
  constexpr std::size_t kHead = 4096;
  bool ok = true;
  for (const Sample& sample : samples) {
    // The first entry of the first list, the first tab, the first record.
    const std::vector<uint8_t> choices(fuzz::kChoiceBytes, 1);
    const std::vector<uint8_t> card = CardSeed(sample.image, sample.cardType, choices);
    const std::vector<uint8_t> head(card.begin(), card.begin() + std::min(kHead, card.size()));
    ok = WriteSeed(root / sample.target, sample.name, card) && ok;
    ok = WriteSeed(root / sample.target, std::string(sample.name) + "_head", head) && ok;
    if (sample.cardType == kCardDriver || sample.cardType == kCardWorkshop) {
      const uint8_t typeByte = sample.cardType == kCardDriver ? 0 : 1;
      ok = WriteSeed(root / "card_export_fuzz", sample.name,
                     CardSeed(sample.image, sample.cardType, {typeByte})) &&
           ok;
    }
    ok = WriteSeed(root / "card_reader_fuzz", sample.name, ReaderSeed(sample.image)) && ok;
    if (sample.cardType == kCardDriver || sample.cardType == kCardWorkshop) {
      const CardDownload download = sim::SignedDownloadOf(sample.image, sample.cardType);
      ok = WriteSeed(root / "ddd_file_fuzz", sample.name, DddSeed(download)) && ok;
      ok = WriteSeed(root / "ddd_file_fuzz", std::string(sample.name) + "_g2",
                     DddSeed(sim::WithTestG2Part(download))) &&
           ok;
    }
  }
  // The second-generation card: its whole signed read, and its card
  // download file with both generations' files.
  const sim::CardImage driverG2 = sim::SampleDriverG2Card();
  ok = WriteSeed(root / "card_reader_fuzz", "sample_driver_g2", ReaderSeed(driverG2)) && ok;
  ok = WriteSeed(root / "ddd_file_fuzz", "sample_driver_g2_card",
                 DddSeed(sim::SignedDownloadOf(driverG2, kCardDriver))) &&
       ok;
  sim::CardImage wrongLength = sim::SampleDriverCard();
  wrongLength.endOfFile = sim::EndOfFile::WrongLength;
  ok =
      WriteSeed(root / "card_reader_fuzz", "sample_driver_wrong_length", ReaderSeed(wrongLength)) &&
      ok;
  const std::vector<std::vector<uint8_t>> g2 = fuzz::G2Seeds(driverG2);
  for (std::size_t i = 0; i < g2.size(); ++i) {
    ok = WriteSeed(root / "g2_records_fuzz", "sample_driver_g2_" + std::to_string(i), g2[i]) && ok;
  }
  return ok ? 0 : 1;
}
