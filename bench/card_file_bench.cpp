// The card download file (.ddd) of a driver card with full files: opening
// it (blocks, slots, display) with the verification of its chain and its
// twelve signatures; and the read that makes it, whose counters give the
// APDUs the signed steps add to the plan.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/maximal_cards.h"
#include "cli/recording_sinks.h"
#include "ddd/ddd_file.h"
#include "download/card_file_open.h"
#include "sim/fake_pcsc.h"
#include "sim/test_pki.h"

namespace velomir::bench {
namespace {

constexpr const char* kReader = "Virtual Reader 0";

EuropeanPublicKey TestRoot() {
  const std::vector<uint8_t> file = sim::TestRootKeyFile();
  return *ParseEuropeanPublicKey(Bytes(file.data(), file.size()));
}

// The full driver card with the test chain and its signing key.
CardImage SignedFullDriverCard() {
  CardImage image = FullDriverCard();
  KeyIdentifier serial{};
  std::copy_n(image.files.at(0x0002).bytes.begin() + 1, serial.size(), serial.begin());
  image.files[0xC100].bytes =
      sim::TestCardCertificate(sim::kTestDriverCardKeyPem, serial, kCardDriver, 0x7B000000);
  image.files[0xC108].bytes = sim::TestMemberStateCertificate();
  image.signingKeyPem = sim::kTestDriverCardKeyPem;
  return image;
}

class NoFiles : public FileSystem {
 public:
  bool CreateDirectory(const std::string&) override { return false; }
  WriteResult WriteWhole(const std::string&, const uint8_t*, std::size_t) override {
    return WriteResult::CannotCreate;
  }
  WriteResult ReplaceAtomically(const std::string&, const std::string&) override {
    return WriteResult::CannotCreate;
  }
  std::unique_ptr<StagedFiles> StageFiles(const std::string&) override { return nullptr; }
  bool Exists(const std::string&) override { return false; }
  EntryKind KindOf(const std::string&) override { return EntryKind::None; }
  std::optional<std::vector<uint8_t>> ReadWhole(const std::string&, std::size_t) override {
    return std::nullopt;
  }
};

struct Read {
  CardDownload download;
  std::size_t apdus = 0;
  std::size_t signedStepApdus = 0;  // hashes, signatures, and the SELECTs before the hashes
};

Read ReadSigned(const CardImage& image) {
  sim::FakePcsc pcsc;
  pcsc.InsertCard(kReader, image);
  auto data = std::make_unique<CardData>();
  CardAccess card(pcsc, *data);
  Screen screen = NewScreen();
  RecordingMessages messages;
  RecordingProgress progress;
  NoFiles files;
  DownloadSettings settings;
  ViewsDisplay display(screen, *data);
  ReadWorkflow workflow(card, screen, messages, progress, files, settings, display);
  card.OpenContext();
  workflow.FillReaderList();
  workflow.PollCardPresence();
  workflow.ReadCommand();
  Read read{workflow.cardDownload(), pcsc.log().size(), 0};
  const auto& log = pcsc.log();
  for (std::size_t i = 0; i < log.size(); ++i) {
    const bool signedStep = log[i].command.size() > 1 && log[i].command[1] == 0x2A;
    const bool selectBeforeHash = i + 1 < log.size() && log[i + 1].command.size() > 1 &&
                                  log[i + 1].command[0] == 0x80 && log[i + 1].command[1] == 0x2A;
    if (signedStep || selectBeforeHash) ++read.signedStepApdus;
  }
  return read;
}

void BM_OpenAndVerifyDriverCardFile(benchmark::State& state) {
  const Read read = ReadSigned(SignedFullDriverCard());
  const std::string file = WriteDddFile(read.download);
  const EuropeanPublicKey root = TestRoot();
  auto data = std::make_unique<CardData>();
  Screen screen = NewScreen();
  ViewsDisplay display(screen, *data);
  bool valid = false;
  for (auto _ : state) {
    auto opened = OpenCardDownloadBytes(
        Bytes(reinterpret_cast<const uint8_t*>(file.data()), file.size()), "bench.ddd", root,
        *data, screen, display);
    valid = std::holds_alternative<OpenedCardFile>(opened) &&
            std::get<OpenedCardFile>(opened).signatures.AllValid();
    benchmark::DoNotOptimize(screen);
  }
  if (!valid) state.SkipWithError("the file did not verify");
  state.counters["bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_OpenAndVerifyDriverCardFile)->Unit(benchmark::kMillisecond);

void BM_SignedDownloadOfDriverCard(benchmark::State& state) {
  const CardImage image = SignedFullDriverCard();
  Read read;
  for (auto _ : state) read = ReadSigned(image);
  state.counters["apdus"] = static_cast<double>(read.apdus);
  state.counters["signed_step_apdus"] = static_cast<double>(read.signedStepApdus);
}
BENCHMARK(BM_SignedDownloadOfDriverCard)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velomir::bench
