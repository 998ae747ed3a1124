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
#include "records/card_files.h"
#include "sim/fake_pcsc.h"
#include "sim/test_pki.h"
#include "sim/test_pki_g2.h"

namespace velomir::bench {
namespace {

// Name of the fake reader; ReadSigned inserts the card under it, and the workflow finds it by
// filling the reader list.
constexpr const char* kReader = "Virtual Reader 0";

// A file system where every call fails or finds nothing, so the read in ReadSigned writes nothing
// through it and its result is taken from the workflow in memory.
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

// What one signed read leaves: the download the workflow built and counts taken from the fake's
// APDU log.
struct Read {
  CardDownload download;
  std::size_t apdus = 0;
  std::size_t signedStepApdus = 0;  // hashes, signatures, and the SELECTs before the hashes
};

// Runs one whole read of the image on a new FakePcsc and workflow, then classifies each logged
// APDU. The context must be open, the reader list filled and the card's presence polled before
// ReadCommand, or the workflow has no reader or card to read from.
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
  // apdus is the whole log; the loop below adds up the signed-step share.
  Read read{workflow.cardDownload(), pcsc.log().size(), 0};
  const auto& log = pcsc.log();
  for (std::size_t i = 0; i < log.size(); ++i) {
    // Byte 1 of a command is its INS; 0x2A is the INS of both the hash (class 0x80) and the PSO
    // signature (class 0x00), so both count here.
    const bool signedStep = log[i].command.size() > 1 && log[i].command[1] == 0x2A;
    // Counts the APDU just before each class-0x80 INS-0x2A command. For a log SELECT, 80 2A, 00 2A
    // the count is 3, and a command matching both tests is counted only once.
    const bool selectBeforeHash = i + 1 < log.size() && log[i + 1].command.size() > 1 &&
                                  log[i + 1].command[0] == 0x80 && log[i + 1].command[1] == 0x2A;
    if (signedStep || selectBeforeHash) ++read.signedStepApdus;
  }
  return read;
}

// The read, the write to .ddd bytes and the root parse run once before timing. Each iteration
// times only OpenCardDownloadBytes on the same bytes, reusing one CardData, screen and display.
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
    // Overwritten on every iteration, so only the last open decides whether the run is marked
    // failed.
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
// Twenty gen2 data files; each becomes a signed G2 entry below, and the benchmark expects exactly
// this many Valid verdicts.
constexpr G2File kG2Files[] = {{ef::Application_Identification, 17},
                               {ef::Application_Identification_V2, 12},
                               {ef::Identification, 143},
                               {ef::Driver_Card_Download, 4},
                               {ef::Driving_Licence_Info, 53},
                               {ef::Events_Data, 3168},
                               {ef::Faults_Data, 1152},
                               {ef::Driver_Activity_Data, 13780},
                               {ef::Vehicle_Used, 9602},
                               {ef::Places, 2354},
                               {ef::Current_Usage, 19},
                               {ef::Control_Activity_Data, 46},
                               {ef::Specific_Conditions, 562},
                               {ef::VehicleUnits_Used, 2002},
                               {ef::GNSS_Places, 4538},
                               {ef::Places_Authentication, 2354},
                               {ef::GNSS_Places_Authentication, 4538},
                               {ef::Border_Crossings, 1702},
                               {ef::Load_Unload_Operations, 3402},
                               {ef::Load_Type_Entries, 802}};

// Takes the key serial from the ICC bytes starting at offset 1, as SignedFullDriverCard does, so
// the download must already hold EF ICC. It then adds the gen2 sign and CA certificates, then each
// file of kG2Files.
CardDownload WithFullG2Part(CardDownload download) {
  KeyIdentifier serial{};
  std::copy_n(download.Find(ef::ICC)->bytes.begin() + 1, serial.size(), serial.begin());
  download.PutG2({ef::Card_Sign_Certificate,
                  sim::TestG2CardSignCertificate(sim::kTestG2DriverCardSignKeyPem, serial,
                                                 kEquipmentDriverCardSign, 0x7B000000),
                  {}});
  download.PutG2({ef::CA_Certificate, sim::TestG2MemberStateCertificate(), {}});
  for (const G2File& size : kG2Files) {
    std::vector<uint8_t> bytes(size.bytes);
    // A fixed pattern, (i*31+7) mod 256: i=0 gives 7, i=1 gives 38, i=9 gives 286-256=30.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 31 + 7);
    // Each signature covers exactly the bytes stored with it, made with the key whose certificate
    // was added above.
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
  // Both roots together: the gen1 root for the gen1 part and the parsed gen2 root for the G2 part.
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
    // Valid only when the file opened, every signature verified, a G2 verdict exists and all 20 G2
    // files are Valid.
    valid = result && result->signatures.AllValid() && result->signatures.g2 &&
            result->signatures.g2->FilesWith(FileVerdict::Valid).size() == std::size(kG2Files);
    benchmark::DoNotOptimize(screen);
  }
  if (!valid) state.SkipWithError("the file did not verify");
  state.counters["bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_OpenAndVerifyDriverCardFileWithG2)->Unit(benchmark::kMillisecond);

// Each iteration times a whole ReadSigned, including the fake's and the workflow's setup; the
// counters come from the last read.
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
