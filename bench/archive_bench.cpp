// The download archive on both engines: the import of distinct full driver
// card files (parsing, verification of the chain and twelve signatures,
// the file and its index in one transaction), per file, into archives of
// growing size; `archive holders` over many holders; `archive show` of one
// holder's merged year.
//
// The PostgreSQL benchmarks use the private server that
// tests/archive/with_postgres.sh starts (its connection string in
// VELOMIR_TEST_POSTGRES); without it they stop with an error that says so.
// Both engines:
//   tests/archive/with_postgres.sh build/bench/velomir_bench_archive_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "archive/archive_location.h"
#include "archive/archive_store.h"
#include "archive/postgres_database.h"
#include "bench/bench_support.h"
#include "card/pcsc_api.h"
#include "cli/archive_command.h"
#include "ddd/ddd_file.h"
#include "records/identification.h"
#include "sim/fake_pcsc.h"
#include "sim/sample_cards.h"
#include "sim/signed_download.h"

namespace velomir::bench {
namespace {

namespace fs = std::filesystem;
using archive::Engine;

// The full driver card numbered `index`, each a distinct holder, its last
// download `lastDownload` (0 keeps the card's).
// The card's number made `index`'s, its last download set unless 0.
void Number(CardImage& image, int index, uint32_t lastDownload) {
  char number[17];
  std::snprintf(number, sizeof number, "RUD%011d00", index);
  PutBytes(image.files.at(ef::Identification).bytes, 0, records::card_identification::cardNumber,
           std::string(number), ' ');
  if (lastDownload != 0) {
    Put(image.files.at(ef::Driver_Card_Download).bytes, 0, records::kLastCardDownload,
        lastDownload);
  }
}

std::string FullDriverFile(int index, uint32_t lastDownload = 0) {
  CardImage image = SignedFullDriverCard();
  Number(image, index, lastDownload);
  return WriteDddFile(sim::SignedDownloadOf(image, kCardDriver));
}

// The full driver card numbered `index` with the sample gen2 card's DF
// Tachograph_G2 (its events, faults, vehicles, places, positions, vehicle
// units, conditions, border crossings, loads and unloads), the second
// application's activity the full card's year, signed by the test gen2
// chain.
std::string FullDriverG2File(int index, uint32_t lastDownload = 0) {
  CardImage image = SignedFullDriverCard();
  const CardImage sample = sim::SampleDriverG2Card();
  image.g2Files = sample.g2Files;
  image.g2SigningKeyPem = sample.g2SigningKeyPem;
  Number(image, index, lastDownload);
  for (const uint16_t id :
       {ef::Identification, ef::Driver_Card_Download, ef::Driver_Activity_Data}) {
    image.g2Files[id] = image.files.at(id);
  }
  return WriteDddFile(sim::SignedDownloadOf(image, kCardDriver));
}

const std::vector<std::string>& Files(std::size_t count) {
  static std::vector<std::string> files;
  while (files.size() < count) files.push_back(FullDriverFile(static_cast<int>(files.size())));
  return files;
}

const std::vector<std::string>& G2Files(std::size_t count) {
  static std::vector<std::string> files;
  while (files.size() < count) files.push_back(FullDriverG2File(static_cast<int>(files.size())));
  return files;
}

Bytes BytesOf(const std::string& file) {
  return Bytes(reinterpret_cast<const uint8_t*>(file.data()), file.size());
}

// A new empty archive: an SQLite file in a scratch folder, or the private
// PostgreSQL server's database emptied.
class FreshArchive {
 public:
  explicit FreshArchive(Engine engine) : engine_(engine) {
    if (engine == Engine::Sqlite) {
      if (scratch_.path().empty()) {
        error_ = "no scratch folder";
        return;
      }
      target_ = (scratch_.path() / "archive.sqlite").string();
      return;
    }
    const char* conninfo = std::getenv("VELOMIR_TEST_POSTGRES");
    if (!conninfo || !*conninfo) {
      error_ = "VELOMIR_TEST_POSTGRES is not set: run under tests/archive/with_postgres.sh";
      return;
    }
    target_ = conninfo;
    auto db = archive::OpenPostgres(target_);
    if (auto* failure = std::get_if<archive::DatabaseError>(&db)) {
      error_ = failure->what;
      return;
    }
    if (auto failure = std::get<std::unique_ptr<archive::SqlDatabase>>(db)->RunScript(
            "DROP SCHEMA IF EXISTS public CASCADE; CREATE SCHEMA public")) {
      error_ = failure->what;
    }
  }

  // Why there is no archive; "" when there is.
  const std::string& error() const { return error_; }
  const std::string& target() const { return target_; }

  std::unique_ptr<archive::ArchiveStore> Open() {
    auto opened = archive::OpenArchive(archive::LocationOf(target_));
    if (auto* failure = std::get_if<std::string>(&opened)) {
      error_ = *failure;
      return nullptr;
    }
    return std::move(std::get<std::unique_ptr<archive::ArchiveStore>>(opened));
  }

  // The size of what the engine keeps of the archive.
  double Megabytes(archive::ArchiveStore& store) const {
    if (engine_ == Engine::Sqlite) {
      std::error_code ignored;
      uintmax_t bytes = 0;
      for (const char* suffix : {"", "-wal"}) {
        const uintmax_t size = fs::file_size(target_ + suffix, ignored);
        if (!ignored) bytes += size;
      }
      return static_cast<double>(bytes) / 1e6;
    }
    auto rows = store.database().Run("SELECT pg_database_size(current_database())", {});
    const auto* found = std::get_if<std::vector<archive::Row>>(&rows);
    return found && !found->empty() ? static_cast<double>(archive::AsInt(found->at(0).at(0))) / 1e6
                                    : 0;
  }

 private:
  Engine engine_;
  ScratchFolder scratch_;
  std::string target_;
  std::string error_;
};

// state.range(0) files imported into a new archive, state.range(1) files a
// transaction (1: each file committed alone, as one read is stored; 32:
// archive add's batches); the time per file, and of the last tenth (the
// archive then nearly full) apart. With `g2`, of gen2 cards
// (FullDriverG2File), their second application indexed too.
void BM_ImportFullDriverCards(benchmark::State& state, Engine engine, bool g2 = false) {
  const std::size_t count = static_cast<std::size_t>(state.range(0));
  const std::size_t perTransaction = static_cast<std::size_t>(state.range(1));
  const std::vector<std::string>& files = g2 ? G2Files(count) : Files(count);
  const TrustRoots roots(TestRoot());
  double lastTenth = 0;
  double megabytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    FreshArchive fresh(engine);
    auto store = fresh.error().empty() ? fresh.Open() : nullptr;
    if (!store) {
      state.SkipWithError(fresh.error().c_str());
      return;
    }
    state.ResumeTiming();
    lastTenth = 0;
    for (std::size_t first = 0; first < count; first += perTransaction) {
      const auto start = std::chrono::steady_clock::now();
      std::vector<archive::Incoming> batch;
      for (std::size_t i = first; i < std::min(count, first + perTransaction); ++i) {
        batch.push_back(
            {BytesOf(files[i]), {archive::Source::Kind::Import, "/bench/" + std::to_string(i), 0}});
      }
      auto added = store->AddAll(batch, roots);
      const auto* outcomes = std::get_if<std::vector<archive::AddOutcome>>(&added);
      if (!outcomes || std::any_of(outcomes->begin(), outcomes->end(), [](const auto& o) {
            return o.status != archive::AddOutcome::Status::Added;
          })) {
        state.SkipWithError("a file was not added");
        return;
      }
      if (first >= count - count / 10) {
        lastTenth +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      }
    }
    state.PauseTiming();
    megabytes = fresh.Megabytes(*store);
    store.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
  state.counters["archive_MB"] = megabytes;
  state.counters["ms_per_file_last_tenth"] = lastTenth * 1e3 / static_cast<double>(count / 10);
}
// The time per file is the time of an iteration divided by state.range(0):
// wall (Time) and processor (CPU; of this process only, not the server's).
BENCHMARK_CAPTURE(BM_ImportFullDriverCards, sqlite, Engine::Sqlite)
    ->ArgNames({"files", "per_commit"})
    ->ArgsProduct({{100, 1000}, {1, static_cast<int64_t>(archive::kBatchFiles)}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_ImportFullDriverCards, postgres, Engine::Postgres)
    ->ArgNames({"files", "per_commit"})
    ->ArgsProduct({{100, 1000}, {1, static_cast<int64_t>(archive::kBatchFiles)}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_ImportFullDriverCards, sqlite_g2, Engine::Sqlite, true)
    ->ArgNames({"files", "per_commit"})
    ->ArgsProduct({{100}, {1, static_cast<int64_t>(archive::kBatchFiles)}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_ImportFullDriverCards, postgres_g2, Engine::Postgres, true)
    ->ArgNames({"files", "per_commit"})
    ->ArgsProduct({{100}, {1, static_cast<int64_t>(archive::kBatchFiles)}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// `archive holders` (the query of every holder with its downloads and
// days) over state.range(0) holders, each of one download with a year of
// days: the rows written straight into the index, as an import would.
void BM_Holders(benchmark::State& state, Engine engine) {
  const int holders = static_cast<int>(state.range(0));
  FreshArchive fresh(engine);
  auto store = fresh.error().empty() ? fresh.Open() : nullptr;
  if (!store) {
    state.SkipWithError(fresh.error().c_str());
    return;
  }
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
    // The year of days in one statement (a round trip each would make the
    // server's set-up take minutes).
    auto days = db.Run(
        "WITH RECURSIVE n(d) AS (SELECT 0 UNION ALL SELECT d + 1 FROM n WHERE d < 364) "
        "INSERT INTO activity_days SELECT $1, $2 + d * 86400, $3, 0, $4 FROM n",
        {key, int64_t{1672531200}, sha, archive::Blob(26)});
    if (auto* failure = std::get_if<archive::DatabaseError>(&days)) {
      state.SkipWithError(failure->what.c_str());
      return;
    }
  }
  db.RunScript("COMMIT");
  if (engine == Engine::Postgres) db.RunScript("ANALYZE");
  for (auto _ : state) {
    auto result = store->Holders();
    if (!std::holds_alternative<std::vector<archive::HolderSummary>>(result) ||
        std::get<std::vector<archive::HolderSummary>>(result).size() !=
            static_cast<std::size_t>(holders)) {
      state.SkipWithError("holders not listed");
      return;
    }
  }
  state.counters["archive_MB"] = fresh.Megabytes(*store);
}
BENCHMARK_CAPTURE(BM_Holders, sqlite, Engine::Sqlite)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Holders, postgres, Engine::Postgres)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

// `archive show --screen -` of one holder's merged year: the full driver
// card's 365 days in 13 downloads of four weeks each (every file signed),
// merged with their events, faults, vehicles, places and conditions,
// shown and written as the screen JSON with its analysis; in an archive
// that holds state.range(0) other holders' full files beside them.
// With `g2`, the 13 downloads are of a gen2 card (FullDriverG2File), whose
// second application is merged too.
void BM_ShowMergedYear(benchmark::State& state, Engine engine, bool g2 = false) {
  FreshArchive fresh(engine);
  auto store = fresh.error().empty() ? fresh.Open() : nullptr;
  if (!store) {
    state.SkipWithError(fresh.error().c_str());
    return;
  }
  const std::vector<std::string>& others = Files(static_cast<std::size_t>(state.range(0)) + 1);
  // Files(...)[0] is the holder shown (RUD0000000000000), in 13 downloads:
  // each a different file, its last download time moving on.
  std::vector<std::string> shown;
  for (int part = 0; part < 13; ++part) {
    const uint32_t last = FirstDay() + static_cast<uint32_t>(part + 1) * 28 * kDay;
    shown.push_back(g2 ? FullDriverG2File(0, last) : FullDriverFile(0, last));
  }
  const std::vector<std::string>* lists[] = {&shown, &others};
  for (const std::vector<std::string>* list : lists) {
    for (std::size_t i = list == &others ? 1 : 0; i < list->size(); ++i) {
      auto added = store->Add(BytesOf((*list)[i]), {archive::Source::Kind::Import, "/bench", 0},
                              TrustRoots(TestRoot()));
      if (!std::holds_alternative<archive::AddOutcome>(added) ||
          std::get<archive::AddOutcome>(added).status != archive::AddOutcome::Status::Added) {
        state.SkipWithError("a file was not added");
        return;
      }
    }
  }
  const double megabytes = fresh.Megabytes(*store);
  store.reset();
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
        {"show", "--card", "RUD0000000000000", "--screen", "-", "--archive", fresh.target()},
        services);
    if (status != 0) {
      state.SkipWithError(err.str().c_str());
      return;
    }
  }
  state.counters["json_kB"] = static_cast<double>(out.str().size()) / 1e3;
  state.counters["days"] =
      static_cast<double>(nlohmann::json::parse(out.str())["analysis"]["days"].size());
  state.counters["archive_MB"] = megabytes;
}
BENCHMARK_CAPTURE(BM_ShowMergedYear, sqlite, Engine::Sqlite)
    ->Arg(0)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ShowMergedYear, postgres, Engine::Postgres)
    ->Arg(0)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ShowMergedYear, sqlite_g2, Engine::Sqlite, true)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ShowMergedYear, postgres_g2, Engine::Postgres, true)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velomir::bench
