// Card access: the one PC/SC connection, the four APDU commands, the
// whole-file reader with its adaptive chunk size, the two probes, and the
// two commands of a signed download.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "card/file_sizes.h"
#include "card/pcsc_api.h"
#include "records/card_snapshot.h"

namespace velomir {

using StatusWord = uint16_t;
constexpr StatusWord kSwSuccess = 0x9000;
// Room for the largest file of any application (the load and unload
// operations of a second-generation card, 32482 bytes): the most READ
// BINARY addresses with its 15-bit offset.
constexpr std::size_t kScratchBufferSize = 32768;
constexpr std::size_t kCardSignatureSize = 128;
using CardSignature = std::array<uint8_t, kCardSignatureSize>;
// The status word a failed read gives when the card twice sent fewer bytes
// than asked inside the file's known size (ISO/IEC 7816-4: end of file
// reached before the bytes asked for).
constexpr StatusWord kSwFileCut = 0x6282;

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

class CardAccess {
 public:
  CardAccess(PcscApi& api, CardData& data) : api_(api), data_(data) {}

  CardConnection connection;
  ExchangeWatch* watch = nullptr;  // none: every exchange goes to the card
  std::array<uint8_t, kScratchBufferSize> ScratchBuffer{};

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
  PcscResult SelectFile(uint16_t fileId, StatusWord* sw);
  PcscResult SelectMasterFile(StatusWord* sw);
  PcscResult SelectApplication(StatusWord* sw);
  // SELECT of DF Tachograph_G2 by its name (00 A4 04 0C 06 FF 53 4D 52 44
  // 54); a card without the second-generation application refuses it.
  PcscResult SelectG2Application(StatusWord* sw);
  PcscResult ReadBinary(uint8_t* destination, uint16_t offset, uint8_t* length,
                        StatusWord* sw);

  // Reads the file whole into ScratchBuffer. With a size the file is read
  // in chunks of 255 bytes, the last with its exact length, and the read
  // stops at the size; past the expected size of a file that may be longer,
  // one more chunk tells. Without a size, or when an answer shows that the
  // file is not that size, the adaptive loop finds the end.
  // Only an end-of-file answer (6Cxx, 67xx, 6B00) ends a file early. Any
  // other status word, or fewer bytes than asked inside the known size, is
  // asked again once; a second such answer fails the read: *sw is that
  // status word (kSwFileCut for the short answer), *byteCount untouched,
  // as after a refused SELECT. The file is never handed back shorter.
  PcscResult ReadElementaryFile(uint16_t fileId, StatusWord* sw, uint32_t* byteCount,
                                std::optional<FileSize> size = std::nullopt);
  // The same for the file selected last, without a SELECT of its own (a
  // signed download hashes the file between its SELECT and its reads).
  PcscResult ReadSelectedFile(StatusWord* sw, uint32_t* byteCount,
                              std::optional<FileSize> size = std::nullopt);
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

  // PERFORM HASH OF FILE (80 2A 90 00): the card keeps the hash of the
  // selected file for the signature that follows.
  PcscResult PerformHashOfFile(StatusWord* sw);
  // PERFORM HASH OF FILE of the selected file; *hashed when the card keeps
  // the hash (9000).
  PcscResult HashSelectedFile(bool* hashed);
  // PSO: COMPUTE DIGITAL SIGNATURE of the kept hash; *signature is set only
  // when the card answers 9000 with its 128 bytes.
  PcscResult SignHashedFile(std::optional<CardSignature>* signature);
  // PSO: COMPUTE DIGITAL SIGNATURE (00 2A 9E 9A 80): the card's signature
  // of the kept hash. The signature is written, and *length set to its 128
  // bytes, only when the card answers 9000 with exactly 128 bytes;
  // otherwise *length is the number of data bytes it sent.
  PcscResult ComputeDigitalSignature(std::array<uint8_t, kCardSignatureSize>* signature,
                                     std::size_t* length, StatusWord* sw);
  // The same in DF Tachograph_G2 (00 2A 9E 9A 00): an ECDSA signature r ‖ s
  // as long as the card's curve makes it. *signature is set only when the
  // card answers 9000 with the length of one of the curves (64, 96, 128 or
  // 132 bytes), and left empty otherwise.
  PcscResult ComputeG2DigitalSignature(std::vector<uint8_t>* signature, StatusWord* sw);
  PcscResult ProbeCardType(uint8_t* cardType, StatusWord* sw, bool signForDownload = false);
  // The number's text up to its first zero byte; numberBytes, when given,
  // gets all 16 bytes read.
  PcscResult ProbeCardNumber(std::string* number, StatusWord* sw,
                             std::array<uint8_t, 16>* numberBytes = nullptr,
                             bool signForDownload = false);

  // A file the probes read whole (EF_Application_Identification,
  // EF_Identification) is handed to the plan of the same read instead of
  // being read again: into ScratchBuffer as ReadElementaryFile would leave
  // it. False when the probes did not keep it; a file is handed over once.
  // With `signature`, for a signed download, only a file the probe had the
  // card hash and sign is handed over, with the signature the card gave
  // (none when it refused).
  bool TakeProbedFile(uint16_t fileId, uint32_t* byteCount,
                      std::optional<CardSignature>* signature = nullptr);
  void ForgetProbedFiles();

  // The presence poll: SCardGetStatusChange on the selected reader with a
  // 100 ms timeout and SCARD_STATE_UNAWARE. Returns the result and the state.
  PcscResult ReaderStatus(uint32_t* eventState);

  PcscApi& api() { return api_; }
  CardData& data() { return data_; }

 private:
  struct FileRead {
    uint16_t offset = 0;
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

  PcscResult SelectForRead(uint16_t fileId, StatusWord* sw, bool* selected);
  PcscResult ReadChunk(FileRead* read, ChunkAnswer* answer);
  // `whole`: the answer lies inside the file's known size, where data must
  // be all the bytes asked for.
  static bool IsSoundAnswer(const FileRead& read, const ChunkAnswer& answer, bool whole);
  PcscResult ReadChunkChecked(FileRead* read, ChunkAnswer* answer, bool whole);
  // ReadFrom from offset 0 into the buffer, with the status word of the read.
  PcscResult ReadWholeFile(StatusWord* sw, uint32_t* byteCount, std::optional<FileSize> size);
  PcscResult ReadToSize(FileSize size, FileRead* read, std::optional<ChunkAnswer>* deviation);
  PcscResult ReadAdaptively(FileRead* read);
  PcscResult ReadFrom(FileRead* read, std::optional<FileSize> size);
  PcscResult ReadApplicationIdentification(StatusWord* sw, FileRead* read);
  void KeepProbedFile(std::size_t index, uint16_t fileId, uint32_t byteCount,
                      bool signedByProbe, const std::optional<CardSignature>& signature);

  PcscResult Transmit(const uint8_t* send, std::size_t sendLength,
                      uint8_t* receive, std::size_t receiveSize,
                      std::size_t* received);
  PcscApi& api_;
  CardData& data_;
  // Whether the last directory selected is the application, as far as the
  // commands sent since the connection tell.
  bool applicationSelected_ = false;
  std::array<ProbedFile, 2> probed_{};  // EF_Application_Identification, EF_Identification
};

}  // namespace velomir
