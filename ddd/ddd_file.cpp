#include "ddd/ddd_file.h"

#include <algorithm>
#include <optional>
#include <span>

#include "ddd/ec_signature.h"
#include "model/encodings.h"
#include "model/file_names.h"
#include "records/card_files.h"

namespace velomir {

namespace {

constexpr std::size_t kHeaderSize = 5;
constexpr uint8_t kDataBlock = 0x00;
constexpr uint8_t kSignatureBlock = 0x01;
constexpr uint8_t kG2DataBlock = 0x02;       // a file of DF Tachograph_G2
constexpr uint8_t kG2SignatureBlock = 0x03;  // its ECDSA signature
constexpr std::size_t kReservedLength = 0xFFFF;
constexpr uint8_t kVehicleUnitTag = 0x76;  // TREP of every vehicle unit download

void AppendBlock(std::string& out, uint16_t fileId, uint8_t type, Bytes content) {
  out.push_back(static_cast<char>(fileId >> 8));
  out.push_back(static_cast<char>(fileId & 0xFF));
  out.push_back(static_cast<char>(type));
  out.push_back(static_cast<char>(content.size() >> 8));
  out.push_back(static_cast<char>(content.size() & 0xFF));
  out.append(reinterpret_cast<const char*>(content.data()), content.size());
}

struct Block {
  std::size_t offset;
  uint16_t fileId;
  uint8_t type;
  Bytes content;
};

std::string Hex4(uint16_t fileId) { return Format("%.4X", fileId); }

std::string NameOf(uint16_t fileId) {
  const std::string name = FileNameOf(fileId);
  if (name == "0") return Hex4(fileId);
  return name.substr(0, name.size() - 4) + " (" + Hex4(fileId) + ")";
}

// Splits the file into blocks; the first fault ends it.
std::variant<std::vector<Block>, DddError> SplitBlocks(Bytes file) {
  std::vector<Block> blocks;
  std::size_t at = 0;
  while (at < file.size()) {
    if (file.size() - at < kHeaderSize) {
      return DddError{Format("файл обрывается внутри заголовка блока (смещение %zu)", at)};
    }
    Block block{at, U16BE(file, at), U8(file, at + 2), {}};
    const std::size_t length = U16BE(file, at + 3);
    at += kHeaderSize;
    if (length > file.size() - at) {
      return DddError{Format("блок файла %s длиной %zu байт выходит за конец файла (смещение %zu)",
                             Hex4(block.fileId).c_str(), length, block.offset)};
    }
    block.content = file.subspan(at, length);
    at += length;
    blocks.push_back(block);
  }
  return blocks;
}

// "G2/EF_Events_Data (0502)": the files of DF Tachograph_G2 as their raw
// files are named.
std::string G2NameOf(uint16_t fileId) { return "G2/" + NameOf(fileId); }

// From EF_Application_Identification of the gen1 application, or of DF
// Tachograph_G2 in a download that holds only that application.
std::optional<uint8_t> CardTypeOf(const std::vector<Block>& blocks) {
  for (const uint8_t type : {kDataBlock, kG2DataBlock}) {
    for (const Block& block : blocks) {
      if (block.fileId == ef::Application_Identification && block.type == type &&
          !block.content.empty()) {
        return block.content[0];
      }
    }
  }
  return std::nullopt;
}

bool Known(std::span<const uint16_t> order, uint16_t fileId) {
  return std::find(order.begin(), order.end(), fileId) != order.end();
}

bool AllowedG2Signature(std::size_t size) {
  for (const EcCurve curve : {EcCurve::BrainpoolP256r1, EcCurve::BrainpoolP384r1,
                              EcCurve::BrainpoolP512r1, EcCurve::NistP521}) {
    if (size == 2 * FieldSizeOf(curve)) return true;
  }
  return false;
}

// What is wrong with a gen1 signature of `size` bytes (an RSA signature
// of the modulus size), or nothing.
std::optional<std::string> Gen1SignatureFault(std::size_t size) {
  if (size == kModulusSize) return std::nullopt;
  return Format(" длиной %zu байт вместо %zu", size, kModulusSize);
}

// A gen2 signature is as long as the card's curve asks.
std::optional<std::string> G2SignatureFault(std::size_t size) {
  if (AllowedG2Signature(size)) return std::nullopt;
  return Format(" длиной %zu байт вместо 64, 96, 128 или 132", size);
}

// A gen1 file has the size rule of its card type.
std::optional<std::string> Gen1SizeFault(uint8_t cardType, uint16_t fileId, std::size_t size) {
  const FileSizeRule rule = *SizeRuleOf(cardType, fileId);
  if (rule.Allows(size)) return std::nullopt;
  return Format(" длиной %zu байт вместо %s%zu", size, rule.exact ? "" : "не более ", rule.size);
}

// A gen2 file is not empty and not of the reserved length, a certificate
// file at most 341 bytes. The sizes of the data files are the records' to
// check when the slots are filled.
std::optional<std::string> G2SizeFault(uint8_t, uint16_t fileId, std::size_t size) {
  const bool certificate = !G2CarriesSignature(fileId);
  if (size != 0 && size != kReservedLength && !(certificate && size > kG2CertificateFileMaxSize)) {
    return std::nullopt;
  }
  return Format(" длиной %zu байт", size) +
         (certificate ? Format(": сертификат занимает не более %zu байт", kG2CertificateFileMaxSize)
                      : std::string(": такой длины у файла не бывает"));
}

void SetSignature(DownloadedFile& file, Bytes signature) {
  file.signature.emplace();
  std::copy(signature.begin(), signature.end(), file.signature->begin());
}

void SetSignature(G2DownloadedFile& file, Bytes signature) {
  file.signature.emplace(signature.begin(), signature.end());
}

// The blocks of one application in a card download: the gen1 blocks (00
// data, 01 signature) or those of DF Tachograph_G2 (02, 03). Both follow
// the same rules; these are what differ.
template <typename File>
struct Application {
  uint8_t dataType;
  uint8_t signatureType;
  std::span<const uint16_t> (*blockOrderOf)(uint8_t cardType);
  std::string (*nameOf)(uint16_t fileId);         // in the messages
  std::string (*skippedNameOf)(uint16_t fileId);  // in the note of a skipped block
  bool (*carriesSignature)(uint16_t fileId);
  // The words after the file's name when its signature or its data have
  // the wrong size, or nothing when the size is right.
  std::optional<std::string> (*signatureFault)(std::size_t size);
  std::optional<std::string> (*sizeFault)(uint8_t cardType, uint16_t fileId, std::size_t size);
  const File* (CardDownload::*find)(uint16_t fileId) const;
  void (CardDownload::*put)(File file);
};

const Application<DownloadedFile> kGen1{.dataType = kDataBlock,
                                        .signatureType = kSignatureBlock,
                                        .blockOrderOf = BlockOrderOf,
                                        .nameOf = NameOf,
                                        .skippedNameOf = Hex4,
                                        .carriesSignature = CarriesSignature,
                                        .signatureFault = Gen1SignatureFault,
                                        .sizeFault = Gen1SizeFault,
                                        .find = &CardDownload::Find,
                                        .put = &CardDownload::Put};
const Application<G2DownloadedFile> kGen2{.dataType = kG2DataBlock,
                                          .signatureType = kG2SignatureBlock,
                                          .blockOrderOf = G2BlockOrderOf,
                                          .nameOf = G2NameOf,
                                          .skippedNameOf = G2NameOf,
                                          .carriesSignature = G2CarriesSignature,
                                          .signatureFault = G2SignatureFault,
                                          .sizeFault = G2SizeFault,
                                          .find = &CardDownload::FindG2,
                                          .put = &CardDownload::PutG2};

// Takes the blocks of one application one by one into the download. A
// signature block follows the data block of its file at once.
template <typename File>
class BlockCollector {
 public:
  BlockCollector(const Application<File>& application, DddContents& contents)
      : application_(application), contents_(contents) {}

  bool Owns(uint8_t type) const {
    return type == application_.dataType || type == application_.signatureType;
  }
  // A block of the other application came between.
  void Interrupt() { previous_ = nullptr; }

  std::optional<DddError> Take(const Block& block) {
    const Application<File>& a = application_;
    CardDownload& download = contents_.download;
    if (!Known(a.blockOrderOf(download.cardType), block.fileId)) {
      contents_.notes.push_back("Пропущен блок неизвестного файла " +
                                a.skippedNameOf(block.fileId) +
                                Format(" (смещение %zu)", block.offset));
      previous_ = nullptr;
      return std::nullopt;
    }
    const std::string name = a.nameOf(block.fileId);
    if (block.type == a.signatureType) {
      if (!previous_ || previous_->fileId != block.fileId || previous_->signature) {
        return DddError{"подпись файла " + name + " не следует за его данными" +
                        Format(" (смещение %zu)", block.offset)};
      }
      if (!a.carriesSignature(block.fileId)) {
        return DddError{"у файла " + name + " не бывает подписи"};
      }
      if (auto fault = a.signatureFault(block.content.size())) {
        return DddError{"подпись файла " + name + *fault};
      }
      File file = *previous_;
      SetSignature(file, block.content);
      Keep(std::move(file));
      return std::nullopt;
    }
    if ((download.*a.find)(block.fileId)) {
      return DddError{"файл " + name + " встречается дважды"};
    }
    if (auto fault = a.sizeFault(download.cardType, block.fileId, block.content.size())) {
      return DddError{"файл " + name + *fault};
    }
    Keep(File{block.fileId, std::vector<uint8_t>(block.content.begin(), block.content.end()), {}});
    return std::nullopt;
  }

 private:
  void Keep(File file) {
    const uint16_t fileId = file.fileId;
    (contents_.download.*application_.put)(std::move(file));
    previous_ = (contents_.download.*application_.find)(fileId);
  }

  const Application<File>& application_;
  DddContents& contents_;
  const File* previous_ = nullptr;  // the data block just read
};

// The blocks of a card of a known type, checked one by one.
std::variant<DddContents, DddError> Collect(uint8_t cardType, const std::vector<Block>& blocks) {
  DddContents contents;
  contents.download.cardType = cardType;
  BlockCollector gen1(kGen1, contents);
  BlockCollector gen2(kGen2, contents);
  for (const Block& block : blocks) {
    std::optional<DddError> error;
    if (gen1.Owns(block.type)) {
      gen2.Interrupt();
      error = gen1.Take(block);
    } else if (gen2.Owns(block.type)) {
      gen1.Interrupt();
      error = gen2.Take(block);
    } else {
      error =
          DddError{Format("блок неизвестного типа %.2X (смещение %zu)", block.type, block.offset)};
    }
    if (error) return *error;
  }
  return contents;
}

}  // namespace

std::string WriteDddFile(const CardDownload& download) {
  std::string out;
  for (const DownloadedFile& file : download.files) {
    AppendBlock(out, file.fileId, kDataBlock, Bytes(file.bytes.data(), file.bytes.size()));
    if (file.signature) {
      AppendBlock(out, file.fileId, kSignatureBlock,
                  Bytes(file.signature->data(), file.signature->size()));
    }
  }
  for (const G2DownloadedFile& file : download.g2Files) {
    AppendBlock(out, file.fileId, kG2DataBlock, Bytes(file.bytes.data(), file.bytes.size()));
    if (file.signature) {
      AppendBlock(out, file.fileId, kG2SignatureBlock,
                  Bytes(file.signature->data(), file.signature->size()));
    }
  }
  return out;
}

std::variant<DddContents, DddError> ParseDddFile(Bytes file) {
  if (file.empty()) return DddError{"файл пуст"};
  if (file[0] == kVehicleUnitTag) {
    return DddError{
        "это выгрузка бортового устройства (тахографа), а не карты; "
        "такие файлы не открываются"};
  }
  auto split = SplitBlocks(file);
  if (auto* error = std::get_if<DddError>(&split)) return *error;
  const auto& blocks = std::get<std::vector<Block>>(split);
  const std::optional<uint8_t> cardType = CardTypeOf(blocks);
  if (!cardType) return DddError{"нет блока EF_Application_Identification (0501)"};
  if (*cardType != kCardDriver && *cardType != kCardWorkshop) {
    return DddError{Format("карта типа %u: открываются файлы карт водителя и мастерской",
                           static_cast<unsigned>(*cardType)),
                    true};
  }
  return Collect(*cardType, blocks);
}

}  // namespace velomir
