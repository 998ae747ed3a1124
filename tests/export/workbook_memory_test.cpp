// The workbook is made in memory: no file is ever named in the temporary
// folder while it is built, so that an export killed at any moment leaves
// no personal data behind.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "export/workbook.h"
#include "tests/export/export_cards.h"
#include "tests/support/temporary_folder.h"

namespace velomir::test {
namespace {

// A private temporary folder set as $TMPDIR for the life of the object,
// with every name made in it recorded by inotify: the kernel queues the
// event in the call that makes the name, so a file made and removed again
// at once is recorded as surely as one left behind.
class WatchedTemporaryFolder {
 public:
  WatchedTemporaryFolder() {
    const char* before = ::getenv("TMPDIR");
    if (before != nullptr) before_ = before;
    ::setenv("TMPDIR", folder_.path().c_str(), 1);
    watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ::inotify_add_watch(watch_, folder_.path().c_str(), IN_CREATE | IN_MOVED_TO);
  }
  ~WatchedTemporaryFolder() {
    ::close(watch_);
    if (before_) {
      ::setenv("TMPDIR", before_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }

  bool Watching() const { return watch_ >= 0; }

  // The names made in the folder since it was set up.
  std::vector<std::string> NamesMade() const {
    std::vector<std::string> names;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; (got = ::read(watch_, buffer, sizeof buffer)) > 0;) {
      for (char* at = buffer; at < buffer + got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        names.push_back(event->len > 0 ? event->name : "<event without a name>");
        at += sizeof(inotify_event) + event->len;
      }
    }
    return names;
  }

  std::vector<std::string> NamesLeft() const { return NamesIn(folder_.path()); }

 private:
  TemporaryFolder folder_;
  std::optional<std::string> before_;
  int watch_ = -1;
};

TEST(WorkbookInMemory, NoFileIsNamedInTheTemporaryFolder) {
  ShownCard shown = ShowWorkshop(WorkshopImage(SmallWorkshopRecords()));
  const std::optional<Workbook> book = BuildWorkbook(shown.screen, *shown.data);
  ASSERT_TRUE(book);
  WatchedTemporaryFolder tmp;
  ASSERT_TRUE(tmp.Watching());

  const std::optional<std::string> bytes = WorkbookBytes(*book);

  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->substr(0, 4), std::string("PK\x03\x04", 4));  // a zip, whole
  EXPECT_EQ(bytes->substr(bytes->size() - 22, 4), std::string("PK\x05\x06", 4));
  EXPECT_EQ(tmp.NamesMade(), std::vector<std::string>{});
  EXPECT_EQ(tmp.NamesLeft(), std::vector<std::string>{});
}

}  // namespace
}  // namespace velomir::test
