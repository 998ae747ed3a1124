// The download archive on SQLite: the import of distinct full driver card
// files (parsing, verification of the chain and twelve signatures, the
// file and its index in one transaction), per file, into archives of
// growing size; and `archive holders` over many holders.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "archive/archive_location.h"
#include "archive/archive_store.h"

#include "bench/maximal_cards.h"
#include "card/pcsc_api.h"
#include "cli/archive_command.h"
#include "ddd/ddd_file.h"
#include "records/identification.h"
#include "sim/fake_pcsc.h"
#include "sim/signed_download.h"
#include "sim/test_pki.h"

namespace velomir::bench {
namespace {

namespace fs = std::filesystem;

TrustRoots TestRoots() {
  const std::vector<uint8_t> file = sim::TestRootKeyFile();
  return TrustRoots(*ParseEuropeanPublicKey(Bytes(file.data(), file.size())));
}

// The full driver card under the test chain, numbered `index`: each a
// distinct holder and file.
std::string FullDriverFile(int index) {
  CardImage image = FullDriverCard();
  KeyIdentifier serial{};
  std::copy_n(image.files.at(0x0002).bytes.begin() + 1, serial.size(), serial.begin());
  image.files[0xC100].bytes =
      sim::TestCardCertificate(sim::kTestDriverCardKeyPem, serial, kCardDriver, 0x7B000000);
  image.files[0xC108].bytes = sim::TestMemberStateCertificate();
  image.signingKeyPem = sim::kTestDriverCardKeyPem;
  char number[17];
  std::snprintf(number, sizeof number, "RUD%011d00", index);
  PutBytes(image.files.at(0x0520).bytes, 0, records::card_identification::cardNumber,
           std::string(number), ' ');
  return WriteDddFile(sim::SignedDownloadOf(image, kCardDriver));
}

const std::vector<std::string>& Files(std::size_t count) {
  static std::vector<std::string> files;
  while (files.size() < count) files.push_back(FullDriverFile(static_cast<int>(files.size())));
  return files;
}

fs::path FreshArchive() {
  const fs::path file = fs::temp_directory_path() /
                        ("velomir-archive-bench-" + std::to_string(::getpid())) / "archive.sqlite";
  fs::remove_all(file.parent_path());
  return file;
}

std::unique_ptr<archive::ArchiveStore> Open(const fs::path& file) {
  auto opened = archive::OpenArchive(archive::LocationOf(file.string()));
  if (auto* failure = std::get_if<std::string>(&opened)) {
    std::fprintf(stderr, "%s\n", failure->c_str());
    std::abort();
  }
  return std::move(std::get<std::unique_ptr<archive::ArchiveStore>>(opened));
}

// state.range(0) files imported into a new archive; the time per file,
// and of the last tenth (the archive then nearly full) apart.
void BM_ImportFullDriverCards(benchmark::State& state) {
  const std::size_t count = static_cast<std::size_t>(state.range(0));
  const std::vector<std::string>& files = Files(count);
  const TrustRoots roots = TestRoots();
  double lastTenth = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path file = FreshArchive();
    auto store = Open(file);
    state.ResumeTiming();
    lastTenth = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const auto start = std::chrono::steady_clock::now();
      const std::string& bytes = files[i];
      auto added =
          store->Add(Bytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                     {archive::Source::Kind::Import, "/bench/" + std::to_string(i), 0}, roots);
      if (!std::holds_alternative<archive::AddOutcome>(added) ||
          std::get<archive::AddOutcome>(added).status != archive::AddOutcome::Status::Added) {
        state.SkipWithError("a file was not added");
        return;
      }
      if (i >= count - count / 10) {
        lastTenth +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      }
    }
    state.PauseTiming();
    store.reset();
    state.counters["archive_MB"] = static_cast<double>(fs::file_size(file)) / 1e6;
    fs::remove_all(file.parent_path());
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
  state.counters["ms_per_file_last_tenth"] = lastTenth * 1e3 / static_cast<double>(count / 10);
}
// The time per file is the time of an iteration divided by state.range(0):
// wall (Time) and processor (CPU).
BENCHMARK(BM_ImportFullDriverCards)->Arg(100)->Arg(1000)->Unit(benchmark::kSecond)->Iterations(1);

// `archive holders` (the query of every holder with its downloads and
// days) over state.range(0) holders, each of one download with a year of
// days: the rows written straight into the index, as an import would.
void BM_Holders(benchmark::State& state) {
  const int holders = static_cast<int>(state.range(0));
  const fs::path file = FreshArchive();
  auto store = Open(file);
  archive::SqlDatabase& db = store->database();
  db.BeginWrite();
  for (int h = 0; h < holders; ++h) {
    const std::string key = "2b:RUD" + std::to_string(1000000000 + h);
    const std::string sha = std::to_string(h);
    db.Run(
        "INSERT INTO holders (holder, nation, identification, card_type, surname, first_names, "
        "birth_date, licence, as_of, card, downloads, last_download, oldest_day, newest_day) "
        "VALUES ($1, 43, $2, 1, 'Петров', 'Сергей', '1978-04-15', '', 0, $3, 1, $4, "
        "1672531200, 1703980800)",
        {key, key.substr(3), key.substr(3) + "00", int64_t{1700000000 + h}});
    db.Run("INSERT INTO cards VALUES (43, $1, $2, 1, 1, 0, 0, 0, '')", {key.substr(3) + "00", key});
    db.Run("INSERT INTO files VALUES ($1, 1, $2)", {sha, archive::Blob{1}});
    db.Run("INSERT INTO downloads VALUES ($1, $2, 43, $3, $4, 'valid', 1, 0)",
           {sha, key, key.substr(3) + "00", int64_t{1700000000 + h}});
    for (int d = 0; d < 365; ++d) {
      db.Run("INSERT INTO activity_days VALUES ($1, $2, $3, 0, $4)",
             {key, int64_t{1672531200 + d * 86400}, sha, archive::Blob(26)});
    }
  }
  db.RunScript("COMMIT");
  for (auto _ : state) {
    auto result = store->Holders();
    if (!std::holds_alternative<std::vector<archive::HolderSummary>>(result) ||
        std::get<std::vector<archive::HolderSummary>>(result).size() !=
            static_cast<std::size_t>(holders)) {
      state.SkipWithError("holders not listed");
      return;
    }
  }
  store.reset();
  fs::remove_all(file.parent_path());
}
BENCHMARK(BM_Holders)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// `archive show --screen -` of one holder's merged year: the full driver
// card's 365 days in 13 downloads of four weeks each (every file signed),
// merged, shown and written as the screen JSON with its analysis.
void BM_ShowMergedYear(benchmark::State& state) {
  const fs::path file = FreshArchive();
  {
    auto store = Open(file);
    const CardImage full = FullDriverCard();
    for (int part = 0; part < 13; ++part) {
      CardImage image = full;
      KeyIdentifier serial{};
      std::copy_n(image.files.at(0x0002).bytes.begin() + 1, serial.size(), serial.begin());
      image.files[0xC100].bytes =
          sim::TestCardCertificate(sim::kTestDriverCardKeyPem, serial, kCardDriver, 0x7B000000);
      image.files[0xC108].bytes = sim::TestMemberStateCertificate();
      image.signingKeyPem = sim::kTestDriverCardKeyPem;
      // Each download a different file: its last download time moves on.
      Put(image.files.at(0x050E).bytes, 0, records::kLastCardDownload,
          FirstDay() + static_cast<uint32_t>(part + 1) * 28 * kDay);
      const std::string bytes = WriteDddFile(sim::SignedDownloadOf(image, kCardDriver));
      store->Add(Bytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                 {archive::Source::Kind::Import, "/bench", 0}, TestRoots());
    }
  }
  sim::FakePcsc pcsc;
  RealFileSystem files;
  std::ostringstream out;
  std::ostringstream err;
  CliServices cli{pcsc, files, out, err};
  ArchiveServices services{cli, [] { return uint32_t{1735689600}; }, false, std::nullopt,
                           std::nullopt};
  for (auto _ : state) {
    out.str("");
    const int status = RunArchive(
        {"show", "--card", "RUD0000017543200", "--screen", "-", "--archive", file.string()},
        services);
    if (status != 0) {
      state.SkipWithError(err.str().c_str());
      return;
    }
  }
  state.counters["json_kB"] = static_cast<double>(out.str().size()) / 1e3;
  state.counters["days"] =
      static_cast<double>(nlohmann::json::parse(out.str())["analysis"]["days"].size());
  fs::remove_all(file.parent_path());
}
BENCHMARK(BM_ShowMergedYear)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velomir::bench
