#include "ddd/ddd_file.h"

#include <algorithm>

#include "model/encodings.h"
#include "model/file_names.h"

namespace velomir {

namespace {

constexpr std::size_t kHeaderSize = 5;
constexpr uint8_t kDataBlock = 0x00;
constexpr uint8_t kSignatureBlock = 0x01;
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

std::optional<uint8_t> CardTypeOf(const std::vector<Block>& blocks) {
  for (const Block& block : blocks) {
    if (block.fileId == 0x0501 && block.type == kDataBlock && !block.content.empty()) {
      return block.content[0];
    }
  }
  return std::nullopt;
}

bool Known(uint8_t cardType, uint16_t fileId) {
  const std::span<const uint16_t> order = BlockOrderOf(cardType);
  return std::find(order.begin(), order.end(), fileId) != order.end();
}

// The blocks of a card of a known type, checked one by one.
std::variant<DddContents, DddError> Collect(uint8_t cardType, const std::vector<Block>& blocks) {
  DddContents contents;
  contents.download.cardType = cardType;
  const DownloadedFile* previous = nullptr;  // the data block just read
  for (const Block& block : blocks) {
    if (block.type != kDataBlock && block.type != kSignatureBlock) {
      return DddError{Format("блок неизвестного типа %.2X (смещение %zu)", block.type,
                             block.offset)};
    }
    if (!Known(cardType, block.fileId)) {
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
                           static_cast<unsigned>(*cardType))};
  }
  return Collect(*cardType, blocks);
}

}  // namespace velomir
