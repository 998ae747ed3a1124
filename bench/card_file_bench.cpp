// The card download file (.ddd) of a driver card with full files: opening
// it (blocks, slots, display) with the verification of its chain and its
// twelve signatures; and the read that makes it, whose counters give the
// APDUs the signed steps add to the plan.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_support.h"
#include "cli/recording_sinks.h"
#include "ddd/ddd_file.h"
#include "download/card_file_open.h"
#include "sim/fake_pcsc.h"
#include "sim/test_pki.h"
#include "sim/test_pki_g2.h"

namespace velomir::bench {
namespace {

constexpr const char* kReader = "Virtual Reader 0";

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
    auto opened =
        OpenCardDownloadBytes(Bytes(reinterpret_cast<const uint8_t*>(file.data()), file.size()),
                              "bench.ddd", root, *data, screen, display);
    valid = std::holds_alternative<OpenedCardFile>(opened) &&
            std::get<OpenedCardFile>(opened).signatures.AllValid();
    benchmark::DoNotOptimize(screen);
  }
  if (!valid) state.SkipWithError("the file did not verify");
  state.counters["bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_OpenAndVerifyDriverCardFile)->Unit(benchmark::kMillisecond);

// The same file with a DF Tachograph_G2 part as large as a gen2 card's:
// its data files at their largest gen2 sizes, each signed on
// brainpoolP256r1, verified with the test gen2 root.
struct G2File {
  uint16_t fileId;
  std::size_t bytes;
};
constexpr G2File kG2Files[] = {{0x0501, 17},   {0x0525, 12},   {0x0520, 143},  {0x050E, 4},
                               {0x0521, 53},   {0x0502, 3168}, {0x0503, 1152}, {0x0504, 13780},
                               {0x0505, 9602}, {0x0506, 2354}, {0x0507, 19},   {0x0508, 46},
                               {0x0522, 562},  {0x0523, 2002}, {0x0524, 4538}, {0x0526, 2354},
                               {0x0527, 4538}, {0x0528, 1702}, {0x0529, 3402}, {0x0530, 802}};

CardDownload WithFullG2Part(CardDownload download) {
  KeyIdentifier serial{};
  std::copy_n(download.Find(0x0002)->bytes.begin() + 1, serial.size(), serial.begin());
  download.PutG2({0xC101,
                  sim::TestG2CardSignCertificate(sim::kTestG2DriverCardSignKeyPem, serial,
                                                 kEquipmentDriverCardSign, 0x7B000000),
                  {}});
  download.PutG2({0xC108, sim::TestG2MemberStateCertificate(), {}});
  for (const G2File& size : kG2Files) {
    std::vector<uint8_t> bytes(size.bytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 31 + 7);
    auto signature =
        sim::EcdsaSign(sim::kTestG2DriverCardSignKeyPem, Bytes(bytes.data(), bytes.size()));
    download.PutG2({size.fileId, std::move(bytes), std::move(signature)});
  }
  return download;
}

void BM_OpenAndVerifyDriverCardFileWithG2(benchmark::State& state) {
  const CardDownload download = WithFullG2Part(ReadSigned(SignedFullDriverCard()).download);
  const std::string file = WriteDddFile(download);
  const std::vector<uint8_t> g2Root = sim::TestG2RootCertificate();
  const TrustRoots roots(TestRoot(), ParseG2RootCertificate(Bytes(g2Root.data(), g2Root.size())));
  auto data = std::make_unique<CardData>();
  Screen screen = NewScreen();
  ViewsDisplay display(screen, *data);
  bool valid = false;
  for (auto _ : state) {
    auto opened =
        OpenCardDownloadBytes(Bytes(reinterpret_cast<const uint8_t*>(file.data()), file.size()),
                              "bench.ddd", roots, *data, screen, display);
    const auto* result = std::get_if<OpenedCardFile>(&opened);
    valid = result && result->signatures.AllValid() && result->signatures.g2 &&
            result->signatures.g2->FilesWith(FileVerdict::Valid).size() == std::size(kG2Files);
    benchmark::DoNotOptimize(screen);
  }
  if (!valid) state.SkipWithError("the file did not verify");
  state.counters["bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_OpenAndVerifyDriverCardFileWithG2)->Unit(benchmark::kMillisecond);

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
