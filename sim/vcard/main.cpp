// velomir-vcard: plugs a virtual tachograph card, loaded from a folder of
// EF_<name>.bin files, into the vpcd reader of a running pcscd.
#include <signal.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/card_image.h"
#include "sim/responder.h"
#include "sim/vpcd_link.h"

namespace {

using velomir::sim::CardImage;
using velomir::sim::EndOfFile;
using velomir::sim::ReadFault;
using velomir::sim::Responder;
using velomir::sim::ServeCard;
using velomir::sim::ServeEnd;
using velomir::sim::ServeOptions;
using velomir::sim::VpcdLink;

// Set to 1 by the SIGTERM and SIGINT handler and read both by the reconnect loop in main and,
// through serve.stop, by ServeCard, so one signal ends the serving of the current link and stops
// any further reconnecting.
volatile sig_atomic_t stopRequested = 0;

// The handler does nothing but write the volatile sig_atomic_t flag, the one kind of object the
// language lets a signal handler write; all the real shutdown work happens in the loops that poll
// it.
void RequestStop(int) { stopRequested = 1; }

// Printed once per link, when the driver first powers the card or asks for its ATR; scripts and
// tests match this exact text.
constexpr const char* kReadyLine = "velomir-vcard: ready";

// On bad arguments only this usage text goes to stderr; --help prints it to stdout followed by
// kHelp.
constexpr const char* kUsage =
    "usage: velomir-vcard IMAGE_DIR [--port N] [--host H] [--wrong-length]\n"
    "                     [--remove-after N] [--read-fault [G2/]FID:OFFSET:SW[:TIMES]]...\n";

constexpr const char* kHelp =
    "       velomir-vcard --help\n"
    "\n"
    "Plugs the card of IMAGE_DIR (a folder of EF_<name>.bin files, as velomir-samples\n"
    "or velomir-cli --save-raw write them) into the vpcd virtual reader of a running\n"
    "pcscd, and prints \"velomir-vcard: ready\" when the card is powered.\n"
    "\n"
    "  --port N           the vpcd port (default 35963)\n"
    "  --host H           the host pcscd runs on (default localhost)\n"
    "  --wrong-length     answer a READ BINARY past the end of a file with 6700\n"
    "                     (default: 6Cxx with the remaining length)\n"
    "  --remove-after N   take the card out after answering N APDUs\n"
    "  --read-fault [G2/]FID:OFFSET:SW[:TIMES]\n"
    "                     the READ BINARY at OFFSET of the file FID (hex; G2/ for\n"
    "                     DF Tachograph_G2) answers SW (hex; 9000: half the bytes\n"
    "                     asked for) the first TIMES times (default 1); repeatable\n"
    "  -h, --help         show this help\n";

// The parsed command line; imageDir stays empty until a positional argument is seen, and an empty
// removeAfter means the card is never taken out.
struct Options {
  std::string imageDir;
  std::string host = "localhost";
  uint16_t port = velomir::sim::kVpcdDefaultPort;
  bool wrongLength = false;
  std::optional<std::size_t> removeAfter;
  // One --read-fault; g2 selects the file table of DF Tachograph_G2 instead of the first
  // application's when the fault is attached in main.
  struct Fault {
    bool g2 = false;
    uint16_t fileId = 0;
    ReadFault fault;
  };
  std::vector<Fault> readFaults;
};

// Parses decimal text that must be consumed completely and lie in [min, max]. For example,
// "35963x" fails on the trailing character, "0" fails a minimum of 1, and "70000" for uint16_t
// fails because from_chars reports out of range. Empty text and, for unsigned types, a leading '-'
// are rejected by from_chars itself.
template <typename Number>
bool ParseNumber(std::string_view text, Number min, Number max, Number* value) {
  Number parsed{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  if (parsed < min || parsed > max) return false;
  *value = parsed;
  return true;
}

// Parses base-16 text with no prefix: "0x10" stops after the "0", so the end check fails. Values
// too large for Number are rejected through the errc result.
template <typename Number>
bool ParseHex(std::string_view text, Number* value) {
  Number parsed{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed, 16);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return false;
  *value = parsed;
  return true;
}

// [G2/]FID:OFFSET:SW[:TIMES]
bool ParseReadFault(std::string_view text, Options::Fault* fault) {
  if (text.starts_with("G2/")) {
    fault->g2 = true;
    text.remove_prefix(3);
  }
  // Splits on every colon and keeps empty pieces. "0504:0:6A82:3" gives four parts; "0504::6A82"
  // gives an empty second part, which ParseHex rejects.
  std::vector<std::string_view> parts;
  for (std::size_t at = 0;;) {
    const std::size_t colon = text.find(':', at);
    // When no colon is left, substr with npos takes the rest of the text as the last part.
    parts.push_back(text.substr(at, colon == std::string_view::npos ? colon : colon - at));
    if (colon == std::string_view::npos) break;
    at = colon + 1;
  }
  if (parts.size() != 3 && parts.size() != 4) return false;
  if (!ParseHex<uint16_t>(parts[0], &fault->fileId) ||
      !ParseHex<uint16_t>(parts[1], &fault->fault.offset) ||
      !ParseHex<uint16_t>(parts[2], &fault->fault.sw)) {
    return false;
  }
  // With three parts, fault.times keeps the value ReadFault starts with; a fourth part must be a
  // decimal count from 1 to 1000000.
  return parts.size() == 3 || ParseNumber<int>(parts[3], 1, 1000000, &fault->fault.times);
}

// An option that takes a value matches only when a further argument exists. Otherwise it falls to
// the final branch and fails, because it starts with "--". A second positional argument also
// fails, and so does a command line with no image folder.
bool ParseArguments(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--port" && hasValue) {
      // argv[++i] consumes the value, so the loop resumes after it.
      if (!ParseNumber<uint16_t>(argv[++i], 1, 65535, &options->port)) return false;
    } else if (arg == "--host" && hasValue) {
      options->host = argv[++i];
    } else if (arg == "--wrong-length") {
      options->wrongLength = true;
    } else if (arg == "--remove-after" && hasValue) {
      std::size_t count = 0;
      if (!ParseNumber<std::size_t>(argv[++i], 1, SIZE_MAX, &count)) return false;
      options->removeAfter = count;
    } else if (arg == "--read-fault" && hasValue) {
      Options::Fault fault;
      if (!ParseReadFault(argv[++i], &fault)) return false;
      options->readFaults.push_back(fault);
    } else if (!arg.starts_with("--") && options->imageDir.empty()) {
      options->imageDir = arg;
    } else {
      return false;
    }
  }
  return !options->imageDir.empty();
}

// sa_flags stays zero, so there is no SA_RESTART, and a signal can interrupt blocking calls with
// EINTR. The link code retries or returns Idle on EINTR, then rechecks the flag.
void InstallStopHandlers() {
  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  // A reader of the ready line that has gone must not take the card down.
  signal(SIGPIPE, SIG_IGN);
}

}  // namespace

// Exits 0 after help, a stop or a removal, 2 on bad arguments or a fault on a missing file, and 1
// when the image folder cannot be loaded.
int main(int argc, char** argv) {
  // Help is recognised only as the sole argument; with other arguments present, "--help" fails
  // parsing.
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::cout << kUsage << kHelp;
    return 0;
  }
  Options options;
  if (!ParseArguments(argc, argv, &options)) {
    std::cerr << kUsage;
    return 2;
  }
  CardImage image;
  if (!velomir::sim::LoadCardImage(options.imageDir, &image)) {
    std::cerr << "velomir-vcard: cannot read the card image folder " << options.imageDir << "\n";
    return 1;
  }
  image.endOfFile = options.wrongLength ? EndOfFile::WrongLength : EndOfFile::ExactLength;
  // Each fault is checked against the file table it names before serving starts, so a fault on a
  // file the card lacks is a usage error (exit 2). Several faults on one file are kept in the
  // order given.
  for (const Options::Fault& fault : options.readFaults) {
    if ((fault.g2 ? image.g2Files : image.files).count(fault.fileId) == 0) {
      std::cerr << "velomir-vcard: the card has no file " << std::hex << fault.fileId << "\n";
      return 2;
    }
    (fault.g2 ? image.g2ReadFaults : image.readFaults)[fault.fileId].push_back(fault.fault);
  }
  // The image is moved into the Responder and is not used after this point.
  Responder card(std::move(image));
  // Handlers are installed only once the card is built; a signal that arrives earlier still has
  // its default effect.
  InstallStopHandlers();

  ServeOptions serve;
  serve.removeAfter = options.removeAfter;
  serve.stop = &stopRequested;
  // Whoever waits for the card (the tests, scripts/card.sh) waits for this
  // line: a link accepted by the operating system may still wait for the
  // driver, which talks to an earlier card's dead link until it finds it
  // gone, and an APDU sent before then is lost.
  serve.powered = [] { std::cout << kReadyLine << std::endl; };
  // One link object serves every reconnection; Connect closes whatever it held before.
  VpcdLink link;
  while (!stopRequested) {
    // The driver listens only while pcscd runs; keep knocking until it does,
    // and come back when it drops the link (pcscd restarted).
    if (!link.Connect(options.host, options.port)) {
      // 200 ms between connection attempts while pcscd is not listening.
      usleep(200 * 1000);
      continue;
    }
    std::cerr << "velomir-vcard: card inserted into the reader at " << options.host << ":"
              << options.port << "\n";
    // Every new link starts from a reset card, as if freshly powered.
    card.Reset();
    // Only a removal ends the program from here. LinkClosed loops back to reconnect, and Stopped
    // leaves through the loop condition.
    if (ServeCard(link, card, serve) == ServeEnd::Removed) return 0;
  }
  return 0;
}
