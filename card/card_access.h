// Card access: the one PC/SC connection and its one exchange (an APDU out,
// a response back), the commands on it, the whole-file reader with its
// adaptive chunk size, the two probes, the two commands of a signed
// download, and the plain write that marks a card as downloaded.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "card/file_sizes.h"
#include "card/pcsc_api.h"
#include "card/status_words.h"
#include "records/card_snapshot.h"

namespace velomir {

// Room for the largest file of any application (the calibrations of a
// second-generation workshop card, 45394 bytes): the most the two-byte
// offset of READ BINARY with the odd instruction byte addresses.
constexpr std::size_t kScratchBufferSize = 65536;
constexpr std::size_t kCardSignatureSize = 128;
using CardSignature = std::array<uint8_t, kCardSignatureSize>;
// The card types whose download is signed: only driver and workshop cards
// must support PERFORM HASH OF FILE in DF Tachograph and DF Tachograph_G2
// (Reg. (EU) 2016/799, Annex IC, Appendix 2, 3.5.13); other card types may
// or may not.
constexpr bool SignsDownloads(uint8_t cardType) {
  return cardType == kCardDriver || cardType == kCardWorkshop;
}

struct CardConnection {
  PcscContext context = 0;
  PcscHandle cardHandle = 0;
  uint32_t activeProtocol = 0;
  bool connected = false;
  // The last connection ended because its card or reader went away, not
  // by a disconnect (see EndLostConnection).
  bool lost = false;
  bool cardPresent = false;
  PcscResult lastResult = 0;
  std::vector<std::string> readerList;  // every reader name, service order
  int selectedReader = 0;               // index into readerList used by connect and poll
};

// Told of the exchanges with the card while a read watches them: it may
// stop the read before an exchange, and it counts the bytes of the files.
class ExchangeWatch {
 public:
  virtual ~ExchangeWatch() = default;
  // Before each exchange: false stops it, which then fails with
  // kScardECancelled without reaching the card (the connection stays).
  virtual bool Proceed() = 0;
  // After a READ BINARY answered: the data bytes of its answer.
  virtual void FileBytesReceived(std::size_t bytes) = 0;
};

// The bytes of one command, kept in place: a header, Lc, at most 255 data
// bytes and Le. A read of a card sends thousands of commands.
class ApduBytes {
 public:
  static constexpr std::size_t kCapacity = 4 + 1 + 255 + 1;
  ApduBytes() = default;
  // Bytes past the capacity are left out (no command here has them).
  ApduBytes(std::initializer_list<uint8_t> bytes) { Append(bytes); }
  void Append(std::span<const uint8_t> bytes) {
    const std::size_t n = std::min(bytes.size(), kCapacity - size_);
    std::copy_n(bytes.begin(), n, bytes_.begin() + static_cast<std::ptrdiff_t>(size_));
    size_ += n;
  }
  void Append(std::initializer_list<uint8_t> bytes) {
    Append(std::span<const uint8_t>(bytes.begin(), bytes.size()));
  }
  const uint8_t* data() const { return bytes_.data(); }
  std::size_t size() const { return size_; }
  uint8_t operator[](std::size_t i) const { return i < size_ ? bytes_[i] : 0; }

 private:
  std::array<uint8_t, kCapacity> bytes_{};
  std::size_t size_ = 0;
};

// One command to the card: its bytes, and the most data bytes its answer
// may bring before the status word (the receive buffer holds them and the
// two status bytes).
struct Apdu {
  ApduBytes bytes;
  std::size_t answerRoom = 0;
};

// The answer to a command, or to a whole-file read: the result of the
// transmission, the card's status word (0 when the transmission failed or
// the read stopped before the card answered), and the data bytes.
struct Response {
  PcscResult result = kScardSuccess;
  StatusWord sw = 0;
  std::vector<uint8_t> data;
  // Transmitted, and 9000.
  bool ok() const { return result == kScardSuccess && sw == kSwSuccess; }
};

// The 128-byte signature of an answer to PSO: COMPUTE DIGITAL SIGNATURE in
// DF Tachograph: only a 9000 with exactly 128 bytes is one.
std::optional<CardSignature> CardSignatureOf(const Response& response);
// The ECDSA signature r ‖ s of an answer in DF Tachograph_G2: only a 9000
// with the length one of the curves makes (64, 96, 128 or 132 bytes).
std::optional<std::vector<uint8_t>> G2SignatureOf(const Response& response);

// What the probe of the card type found: the type byte of
// EF_Application_Identification (0 unless the probe succeeded).
struct CardTypeProbe {
  PcscResult result = kScardSuccess;
  StatusWord sw = 0;
  uint8_t cardType = 0;
  bool ok() const { return result == kScardSuccess && sw == kSwSuccess; }
};

// What the probe of the card number found: the number's text up to its
// first zero byte ("0" unless the probe succeeded) and all 16 bytes read.
struct CardNumberProbe {
  PcscResult result = kScardSuccess;
  StatusWord sw = 0;
  std::string number = "0";
  std::array<uint8_t, 16> bytes{};
  bool ok() const { return result == kScardSuccess && sw == kSwSuccess; }
};

// A file the probes read whole, handed to the plan of the same read.
struct ProbedFileBytes {
  std::vector<uint8_t> bytes;
  // For a signed download: the signature the card gave (none when it
  // refused).
  std::optional<CardSignature> signature;
};

class CardAccess {
 public:
  CardAccess(PcscApi& api, CardData& data) : api_(api), data_(data) {}

  // The state of the connection, as the commands below leave it.
  const CardConnection& connection() const { return connection_; }
  // What the presence poll saw in the selected reader.
  void SetCardPresent(bool present) { connection_.cardPresent = present; }
  // The watch of the exchanges; none: every exchange goes to the card.
  void SetWatch(ExchangeWatch* watch) { watch_ = watch; }

  PcscResult OpenContext();
  PcscResult CloseContext();
  // Fills readerList; returns false (and an empty list) when it cannot be fetched.
  bool ListReaders();
  // Refreshes readerList, keeping the selected reader when it is still
  // listed (else the first).
  void FillReaderList();
  // The name of the selected reader, or "" when none is listed.
  std::string SelectedReaderName() const;
  // Selects the reader with the name; false when it is not listed.
  bool SelectReader(const std::string& name);

  PcscResult ConnectCard(const std::string& readerName, uint8_t protocolChoice);
  PcscResult DisconnectCard();
  // After a result that says the card or the reader is gone, ends the
  // connection as a disconnect does (the service's handle released, whatever
  // it answers) and sets `lost`, so that the next connect makes a fresh one.
  // Returns whether the result was such a one.
  bool EndLostConnection(PcscResult result);

  Response SelectFile(uint16_t fileId);
  Response SelectMasterFile();
  Response SelectApplication();
  // SELECT of DF Tachograph_G2 by its name (00 A4 04 0C 06 FF 53 4D 52 44
  // 54); a card without the second-generation application refuses it.
  Response SelectG2Application();
  // READ BINARY of `length` bytes at the offset (0: as many as the card
  // sends, up to 255); data past the length asked is dropped. Past offset
  // 32767 it is the command with the odd instruction byte, which brings
  // 252 bytes at most.
  Response ReadBinary(uint16_t offset, uint8_t length);
  // UPDATE BINARY without secure messaging (00 D6 P1 P2 Lc data) of the
  // file selected last: the data written at the offset. A card allows it
  // only on a file whose update access condition is ALW (Annex IC,
  // Appendix 2, 3.5.3, TCS_56). The offset's top bit must be 0 and the data
  // one to 255 bytes; a command outside that is not sent (the result
  // kScardEInvalidParameter).
  Response UpdateBinary(uint16_t offset, std::span<const uint8_t> data);

  // Reads the file whole: data is its bytes. With a size the file is read
  // in chunks of 255 bytes, the last with its exact length, and the read
  // stops at the size; past the expected size of a file that may be longer,
  // one more chunk tells. Without a size, or when an answer shows that the
  // file is not that size, the adaptive loop finds the end.
  // How each status word of a READ BINARY counts is the table of
  // card/status_words.h: only an end-of-file answer ends a file early; any
  // other status word, or fewer bytes than asked inside the known size, is
  // asked again once, and a second such answer fails the read with that
  // status word (kSwFileCut for the short answer) and no data. A refused
  // SELECT is its status word with the result 0. The file is never handed
  // back shorter.
  Response ReadElementaryFile(uint16_t fileId, std::optional<FileSize> size = std::nullopt);
  // The same for the file selected last, without a SELECT of its own (a
  // signed download hashes the file between its SELECT and its reads).
  Response ReadSelectedFile(std::optional<FileSize> size = std::nullopt);

  // PERFORM HASH OF FILE (80 2A 90 00): the card keeps the hash of the
  // selected file for the signature that follows.
  Response PerformHashOfFile();
  // PSO: COMPUTE DIGITAL SIGNATURE (00 2A 9E 9A 80) of the kept hash: see
  // CardSignatureOf.
  Response ComputeDigitalSignature();
  // The same in DF Tachograph_G2 (00 2A 9E 9A 00): see G2SignatureOf.
  Response ComputeG2DigitalSignature();

  // The two probes read their files whole and keep them (see
  // TakeProbedFile); the number probe needs no application SELECT after
  // the type probe, which left the application selected. With
  // signForDownload, on a card whose download is signed (SignsDownloads),
  // each probe also has the card hash and sign its file and keeps the
  // signature for the download: EF_Identification in the order of a signed
  // download (SELECT, PERFORM HASH OF FILE, READ BINARY..., PSO: COMPUTE
  // DIGITAL SIGNATURE); EF_Application_Identification, whose first byte
  // gives the type, is hashed after its read, still selected. A lost
  // transmission of either command fails the probe.
  CardTypeProbe ProbeCardType(bool signForDownload = false);
  CardNumberProbe ProbeCardNumber(bool signForDownload = false);

  // A file the probes read whole (EF_Application_Identification,
  // EF_Identification), handed to the plan of the same read instead of
  // being read again; nothing when the probes did not keep it. A file is
  // handed over once. With `signedOnly`, for a signed download, only a file
  // the probe had the card hash and sign is handed over, with the
  // signature the card gave (none when it refused).
  std::optional<ProbedFileBytes> TakeProbedFile(uint16_t fileId, bool signedOnly = false);
  void ForgetProbedFiles();

  // The presence poll: SCardGetStatusChange on the selected reader with a
  // 100 ms timeout and SCARD_STATE_UNAWARE. Returns the result and the state.
  PcscResult ReaderStatus(uint32_t* eventState);

  CardData& data() { return data_; }

 private:
  struct FileRead {
    uint32_t offset = 0;    // up to the end of the buffer
    uint8_t le = 250;       // the adaptive loop's first length
    StatusWord lastSw = 0;  // of the last READ BINARY
    // The answer that failed the file after its retry (see ReadElementaryFile).
    std::optional<StatusWord> failure;
  };
  struct ChunkAnswer {
    StatusWord sw = 0;
    uint8_t length = 0;
  };
  // The most a probe keeps of a file; both probed files are far smaller.
  static constexpr std::size_t kProbedFileRoom = 256;
  struct ProbedFile {
    uint16_t fileId = 0;
    bool held = false;
    uint32_t byteCount = 0;
    std::array<uint8_t, kProbedFileRoom> bytes{};
    bool signedByProbe = false;  // hashed and signed for the download
    std::optional<CardSignature> signature;
  };

  // The one exchange with the card: the watch may stop it first (the
  // result kScardECancelled, nothing sent, the connection kept). An answer
  // without its two status bytes, or longer than the command's room, is a
  // broken transmission (kScardFInternalError), never a status word. A
  // result that says the card or reader is gone ends the connection.
  // Every command below goes through it, so that what the card was sent
  // (the directory selected, the watch told) is known here.
  Response Exchange(const Apdu& apdu);
  // The same, with the data bytes left in the receive buffer: valid until
  // the next exchange.
  struct Answer {
    PcscResult result = kScardSuccess;
    StatusWord sw = 0;
    std::span<const uint8_t> data;
    Response Kept() const { return Response{result, sw, {data.begin(), data.end()}}; }
  };
  Answer Send(const Apdu& apdu);
  // READ BINARY at an even offset, its data cut to the bytes asked for.
  Answer ReadBinaryEven(uint16_t offset, uint8_t length);
  // READ BINARY at any offset: an odd read's data are kept in *odd, which
  // the answer views.
  Answer ReadBinaryAt(uint16_t offset, uint8_t length, Response* odd);
  Response ReadBinaryOdd(uint16_t offset, uint8_t length);

  // A SELECT that did not select the file, as the read's answer.
  static std::optional<Response> Unselected(const Response& select);
  PcscResult ReadChunk(FileRead* read, ChunkAnswer* answer);
  // `whole`: the answer lies inside the file's known size, where data must
  // be all the bytes asked for.
  static bool IsSoundAnswer(const FileRead& read, const ChunkAnswer& answer, bool whole);
  PcscResult ReadChunkChecked(FileRead* read, ChunkAnswer* answer, bool whole);
  // ReadFrom from offset 0 into the buffer, as the answer of the read.
  Response ReadWholeFile(std::optional<FileSize> size);
  PcscResult ReadToSize(FileSize size, FileRead* read, std::optional<ChunkAnswer>* deviation);
  PcscResult ReadAdaptively(FileRead* read);
  PcscResult ReadFrom(FileRead* read, std::optional<FileSize> size);
  // The answer of a SELECT and the reads; *read as they left it.
  Response ReadApplicationIdentification(FileRead* read);
  // PERFORM HASH OF FILE, then PSO: COMPUTE DIGITAL SIGNATURE when the card
  // keeps the hash; the result of the first failed transmission.
  PcscResult HashAndSign(std::optional<CardSignature>* signature);
  void KeepProbedFile(std::size_t index, uint16_t fileId, uint32_t byteCount, bool signedByProbe,
                      const std::optional<CardSignature>& signature);

  PcscApi& api_;
  CardData& data_;
  CardConnection connection_;
  ExchangeWatch* watch_ = nullptr;
  // Where a file is read to: room for the largest of any application.
  std::array<uint8_t, kScratchBufferSize> buffer_{};
  // Where an answer is received: 255 data bytes and the status word.
  std::array<uint8_t, 255 + 2> receive_{};
  // Whether the last directory selected is the application, as far as the
  // commands sent since the connection tell.
  bool applicationSelected_ = false;
  std::array<ProbedFile, 2> probed_{};  // EF_Application_Identification, EF_Identification
};

}  // namespace velomir
