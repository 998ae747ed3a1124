#include "ddd/ddd_file.h"

#include <algorithm>

#include "ddd/ec_signature.h"
#include "model/encodings.h"
#include "model/file_names.h"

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
      if (block.fileId == 0x0501 && block.type == type && !block.content.empty()) {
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

// A block of DF Tachograph_G2: its data and its signature follow the rules
// of the gen1 blocks; the signature is as long as the card's curve asks,
// a certificate file at most 341 bytes. The sizes of the data files are
// the records' to check when the slots are filled.
std::optional<DddError> CollectG2Block(const Block& block, CardDownload& download,
                                       const G2DownloadedFile*& previous) {
  if (block.type == kG2SignatureBlock) {
    if (!previous || previous->fileId != block.fileId || previous->signature) {
      return DddError{"подпись файла " + G2NameOf(block.fileId) + " не следует за его данными" +
                      Format(" (смещение %zu)", block.offset)};
    }
    if (!G2CarriesSignature(block.fileId)) {
      return DddError{"у файла " + G2NameOf(block.fileId) + " не бывает подписи"};
    }
    if (!AllowedG2Signature(block.content.size())) {
      return DddError{"подпись файла " + G2NameOf(block.fileId) +
                      Format(" длиной %zu байт вместо 64, 96, 128 или 132", block.content.size())};
    }
    G2DownloadedFile file = *previous;
    file.signature.emplace(block.content.begin(), block.content.end());
    download.PutG2(std::move(file));
    previous = download.FindG2(block.fileId);
    return std::nullopt;
  }
  if (download.FindG2(block.fileId)) {
    return DddError{"файл " + G2NameOf(block.fileId) + " встречается дважды"};
  }
  const bool certificate = !G2CarriesSignature(block.fileId);
  if (block.content.empty() || block.content.size() == kReservedLength ||
      (certificate && block.content.size() > kG2CertificateFileMaxSize)) {
    return DddError{"файл " + G2NameOf(block.fileId) +
                    Format(" длиной %zu байт", block.content.size()) +
                    (certificate ? Format(": сертификат занимает не более %zu байт",
                                          kG2CertificateFileMaxSize)
                                 : std::string(": такой длины у файла не бывает"))};
  }
  download.PutG2(G2DownloadedFile{
      block.fileId, std::vector<uint8_t>(block.content.begin(), block.content.end()), {}});
  previous = download.FindG2(block.fileId);
  return std::nullopt;
}

// The blocks of a card of a known type, checked one by one.
std::variant<DddContents, DddError> Collect(uint8_t cardType, const std::vector<Block>& blocks) {
  DddContents contents;
  contents.download.cardType = cardType;
  const DownloadedFile* previous = nullptr;  // the data block just read
  const G2DownloadedFile* previousG2 = nullptr;
  for (const Block& block : blocks) {
    if (block.type == kG2DataBlock || block.type == kG2SignatureBlock) {
      previous = nullptr;
      if (!Known(G2BlockOrderOf(cardType), block.fileId)) {
        contents.notes.push_back("Пропущен блок неизвестного файла " + G2NameOf(block.fileId) +
                                 Format(" (смещение %zu)", block.offset));
        previousG2 = nullptr;
        continue;
      }
      if (auto error = CollectG2Block(block, contents.download, previousG2)) return *error;
      continue;
    }
    previousG2 = nullptr;
    if (block.type != kDataBlock && block.type != kSignatureBlock) {
      return DddError{Format("блок неизвестного типа %.2X (смещение %zu)", block.type,
                             block.offset)};
    }
    if (!Known(BlockOrderOf(cardType), block.fileId)) {
      contents.notes.push_back("Пропущен блок неизвестного файла " + Hex4(block.fileId) +
                               Format(" (смещение %zu)", block.offset));
      previous = nullptr;
      continue;
    }
    if (block.type == kSignatureBlock) {
      if (!previous || previous->fileId != block.fileId || previous->signature) {
        return DddError{"подпись файла " + NameOf(block.fileId) + " не следует за его данными" +
                        Format(" (смещение %zu)", block.offset)};
      }
      if (!CarriesSignature(block.fileId)) {
        return DddError{"у файла " + NameOf(block.fileId) + " не бывает подписи"};
      }
      if (block.content.size() != kModulusSize) {
        return DddError{"подпись файла " + NameOf(block.fileId) +
                        Format(" длиной %zu байт вместо %zu", block.content.size(), kModulusSize)};
      }
      DownloadedFile file = *previous;
      file.signature.emplace();
      std::copy(block.content.begin(), block.content.end(), file.signature->begin());
      contents.download.Put(std::move(file));
      previous = contents.download.Find(block.fileId);
      continue;
    }
    if (contents.download.Find(block.fileId)) {
      return DddError{"файл " + NameOf(block.fileId) + " встречается дважды"};
    }
    const FileSizeRule rule = *SizeRuleOf(cardType, block.fileId);
    if (!rule.Allows(block.content.size())) {
      return DddError{"файл " + NameOf(block.fileId) +
                      Format(" длиной %zu байт вместо %s%zu", block.content.size(),
                             rule.exact ? "" : "не более ", rule.size)};
    }
    contents.download.Put(DownloadedFile{
        block.fileId, std::vector<uint8_t>(block.content.begin(), block.content.end()), {}});
    previous = contents.download.Find(block.fileId);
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
    return DddError{"это выгрузка бортового устройства (тахографа), а не карты; "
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
