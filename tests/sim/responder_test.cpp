// The virtual card's answers to every command it knows and to those it
// does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "sim/responder.h"
#include "sim/sample_cards.h"
#include "sim/test_pki.h"

namespace velomir::sim {
namespace {

using Bytes = std::vector<uint8_t>;

// SELECT of the master file by its two-byte identifier (P1 0x00, Lc 2); the "wrong id" case below
// changes only the last byte.
const Bytes kSelectMf = {0x00, 0xA4, 0x00, 0x00, 0x02, 0x3F, 0x00};
// SELECT by name (P1 0x04) of the six-byte application name; "select other application" differs
// from it only in the last byte, so the card must match the whole name.
const Bytes kSelectApp = {0x00, 0xA4, 0x04, 0x0C, 0x06, 0xFF, 0x54, 0x41, 0x43, 0x48, 0x4F};

// SELECT of an elementary file by identifier, high byte first: 0x0501 becomes data bytes 0x05
// 0x01.
Bytes SelectEf(uint16_t id) {
  return {0x00, 0xA4, 0x02, 0x0C, 0x02, uint8_t(id >> 8), uint8_t(id & 0xFF)};
}
// READ BINARY with the offset in P1-P2 and Le as the last byte, with no Lc; Read(0x0100, 3) gives
// 00 B0 01 00 03.
Bytes Read(uint16_t offset, uint8_t le) {
  return {0x00, 0xB0, uint8_t(offset >> 8), uint8_t(offset & 0xFF), le};
}
// A status word as the two bytes the card sends, high byte first.
Bytes Sw(uint16_t sw) { return {uint8_t(sw >> 8), uint8_t(sw & 0xFF)}; }

// Byte i holds i truncated to eight bits, so in the 300-byte file byte 256 is 0x00 again; Slice
// relies on this.
Bytes Counting(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = uint8_t(i);
  return bytes;
}

// The cases below show that 0x0002 answers only at the master file and the 05xx files only inside
// the application; 0x0502 refuses its SELECT and 0x0520 refuses its READ BINARY.
CardImage TestCard(EndOfFile mode) {
  CardImage image;
  image.endOfFile = mode;
  image.files[0x0002].bytes = Counting(25);
  image.files[0x0501].bytes = Counting(10);
  image.files[0x0504].bytes = Counting(300);
  image.files[0x0502].bytes = Counting(8);
  image.files[0x0502].behaviour = FileBehaviour::SelectRefused;
  image.files[0x0520].bytes = Counting(143);
  image.files[0x0520].behaviour = FileBehaviour::ReadRefused;
  return image;
}

// One command with the commands that set up its state; mode picks how the card answers a read past
// the end.
struct Exchange {
  const char* name;
  std::vector<Bytes> before;  // commands sent first, answers not checked
  Bytes command;
  Bytes expected;
  EndOfFile mode = EndOfFile::ExactLength;
};

Bytes DataThen9000(Bytes data) {
  data.push_back(0x90);
  data.push_back(0x00);
  return data;
}

// Expected bytes of the 300-byte file 0x0504; from + count must not pass 300.
Bytes Slice(std::size_t from, std::size_t count) {
  const Bytes all = Counting(300);
  return Bytes(all.begin() + from, all.begin() + from + count);
}

TEST(Responder, AnswersEachCommand) {
  const std::vector<Exchange> cases = {
      {"select MF", {}, kSelectMf, Sw(0x9000)},
      {"select MF wrong id", {}, {0x00, 0xA4, 0x00, 0x00, 0x02, 0x3F, 0x01}, Sw(0x6A82)},
      {"select application", {}, kSelectApp, Sw(0x9000)},
      {"select other application",
       {},
       {0x00, 0xA4, 0x04, 0x0C, 0x06, 0xFF, 0x54, 0x41, 0x43, 0x48, 0x41},
       Sw(0x6A82)},
      {"EF_ICC under MF", {}, SelectEf(0x0002), Sw(0x9000)},
      {"EF_ICC inside the application", {kSelectApp}, SelectEf(0x0002), Sw(0x6A82)},
      {"application file under MF", {}, SelectEf(0x0501), Sw(0x6A82)},
      {"application file inside", {kSelectApp}, SelectEf(0x0501), Sw(0x9000)},
      {"missing file", {kSelectApp}, SelectEf(0x0503), Sw(0x6A82)},
      {"select refused", {kSelectApp}, SelectEf(0x0502), Sw(0x6A82)},
      {"MF again leaves the application", {kSelectApp, kSelectMf}, SelectEf(0x0501), Sw(0x6A82)},
      {"read without file", {kSelectApp}, Read(0, 1), Sw(0x6986)},
      {"read after MF select", {kSelectApp, SelectEf(0x0501), kSelectMf}, Read(0, 1), Sw(0x6986)},
      {"read refused", {kSelectApp, SelectEf(0x0520)}, Read(0, 16), Sw(0x6982)},
      {"read one byte", {kSelectApp, SelectEf(0x0501)}, Read(0, 1), DataThen9000({0x00})},
      {"read at offset",
       {kSelectApp, SelectEf(0x0504)},
       Read(0x0100, 3),
       DataThen9000(Slice(256, 3))},
      {"read up to the end",
       {kSelectApp, SelectEf(0x0504)},
       Read(290, 10),
       DataThen9000(Slice(290, 10))},
      {"read at the end", {kSelectApp, SelectEf(0x0504)}, Read(300, 1), Sw(0x6B00)},
      {"read past the end", {kSelectApp, SelectEf(0x0504)}, Read(0xFFFF, 1), Sw(0x6B00)},
      {"too long, exact length", {kSelectApp, SelectEf(0x0504)}, Read(250, 250), Sw(0x6C32)},
      {"too long, wrong length",
       {kSelectApp, SelectEf(0x0504)},
       Read(250, 250),
       Sw(0x6700),
       EndOfFile::WrongLength},
      {"le 0 means 256", {kSelectApp, SelectEf(0x0504)}, Read(0, 0), DataThen9000(Slice(0, 256))},
      {"le 0 past the remaining", {kSelectApp, SelectEf(0x0504)}, Read(100, 0), Sw(0x6CC8)},
      {"refused select keeps the file",
       {kSelectApp, SelectEf(0x0501), SelectEf(0x0502)},
       Read(0, 1),
       DataThen9000({0x00})},
      {"unknown instruction", {}, {0x00, 0xCA, 0x00, 0x00, 0x00}, Sw(0x6D00)},
      {"unknown class", {}, {0x80, 0xA4, 0x00, 0x00, 0x02, 0x3F, 0x00}, Sw(0x6E00)},
      {"too short", {}, {0x00, 0xA4}, Sw(0x6700)},
      {"select with a short data field", {}, {0x00, 0xA4, 0x02, 0x0C, 0x02, 0x05}, Sw(0x6700)},
      {"read without le", {kSelectApp, SelectEf(0x0501)}, {0x00, 0xB0, 0x00, 0x00}, Sw(0x6700)},
      {"select with other parameters", {}, {0x00, 0xA4, 0x08, 0x00, 0x02, 0x05, 0x01}, Sw(0x6A86)},
  };
  // A new card for each case, so no selection or counter carries from one case to the next.
  for (const auto& c : cases) {
    Responder card(TestCard(c.mode));
    for (const Bytes& command : c.before) card.Answer(command);
    EXPECT_EQ(card.Answer(c.command), c.expected) << c.name;
    // The counter takes every command, including refused and malformed ones such as "too short".
    EXPECT_EQ(card.apduCount(), c.before.size() + 1) << c.name;
  }
}

// Without the application neither its SELECT nor a file inside it is found.
TEST(Responder, CardWithoutApplicationRefusesItsSelect) {
  CardImage image = TestCard(EndOfFile::ExactLength);
  image.hasApplication = false;
  Responder card(image);
  EXPECT_EQ(card.Answer(kSelectApp), Sw(0x6A82));
  EXPECT_EQ(card.Answer(SelectEf(0x0501)), Sw(0x6A82));
}

// After Reset no file is selected, so a read gets 0x6986, and the card is back at the master file,
// where EF_ICC can be selected.
TEST(Responder, ResetReturnsToTheMasterFileWithNothingSelected) {
  Responder card(TestCard(EndOfFile::ExactLength));
  card.Answer(kSelectApp);
  card.Answer(SelectEf(0x0501));
  card.Reset();
  EXPECT_EQ(card.Answer(Read(0, 1)), Sw(0x6986));
  EXPECT_EQ(card.Answer(SelectEf(0x0002)), Sw(0x9000));
}

// PERFORM HASH OF FILE hashes the file selected, as a tachograph card does
// (Annex IC, Appendix 2, TCS_118 to TCS_121): a signed download's order
// SELECT, HASH, READ BINARY..., PSO signs the file selected; so does a
// hash after the reads. The hash stays over the SELECT of another file and
// goes with the SELECT of a directory.
TEST(Responder, SignsTheFileSelectedAtItsHash) {
  const Bytes kHash = {0x80, 0x2A, 0x90, 0x00};
  const Bytes kSign = {0x00, 0x2A, 0x9E, 0x9A, 0x80};
  const CardImage image = SampleDriverCard();
  // The expected answer is SignFile over the whole file with the image's signing key, then 0x9000;
  // equality needs the card's PSO to give the same bytes for the same key and file.
  const auto signatureOf = [&](uint16_t fileId) {
    const Bytes& bytes = image.files.at(fileId).bytes;
    const auto signature =
        SignFile(image.signingKeyPem, velomir::Bytes(bytes.data(), bytes.size()));
    return DataThen9000(Bytes(signature->begin(), signature->end()));
  };
  // The second read of the first case, at 255, goes on from where this one ends.
  const Bytes read = Read(0, 255);
  const struct {
    const char* name;
    std::vector<Bytes> before;
    Bytes expected;
  } cases[] = {
      {"select, hash, read, sign",
       {SelectEf(0x0505), kHash, read, Read(255, 255)},
       signatureOf(0x0505)},
      {"select, read, hash, sign", {SelectEf(0x0501), Read(0, 10), kHash}, signatureOf(0x0501)},
      {"another file selected after the hash",
       {SelectEf(0x0505), kHash, SelectEf(0x0506), read},
       signatureOf(0x0505)},
      {"a second hash", {SelectEf(0x0505), kHash, SelectEf(0x0506), kHash}, signatureOf(0x0506)},
      {"the application selected again", {SelectEf(0x0505), kHash, kSelectApp}, Sw(0x6985)},
      {"no hash", {SelectEf(0x0505), read}, Sw(0x6985)},
  };
  // Each case starts from a new card inside the application, so the master-file SELECT is not part
  // of any case.
  for (const auto& c : cases) {
    Responder card(image);
    EXPECT_EQ(card.Answer(kSelectApp), Sw(0x9000));
    for (const Bytes& command : c.before) card.Answer(command);
    EXPECT_EQ(card.Answer(kSign), c.expected) << c.name;
  }
}

// A fault of the link answers the READ BINARY at its offset in place of the
// data as many times as it is set, then the card answers as before.
TEST(Responder, ReadFaultAnswersItsTimesThenTheData) {
  CardImage image = TestCard(EndOfFile::ExactLength);
  // For file 0x0504: the read at 0x0100 gets 0x6F00 twice, and the read at 0 gets one 0x9000 fault
  // that answers short.
  image.readFaults[0x0504] = {{0x0100, 0x6F00, 2}, {0x0000, 0x9000, 1}};
  Responder card(image);
  card.Answer(kSelectApp);
  card.Answer(SelectEf(0x0504));
  EXPECT_EQ(card.Answer(Read(0x0100, 3)), Sw(0x6F00));
  EXPECT_EQ(card.Answer(Read(0x0100, 3)), Sw(0x6F00));
  // Both times of the first fault are used up, so the third read at 0x0100 gets the data.
  EXPECT_EQ(card.Answer(Read(0x0100, 3)), DataThen9000(Slice(256, 3)));
  EXPECT_EQ(card.Answer(Read(0, 10)), DataThen9000(Slice(0, 5)));  // half the bytes asked
  // The single fault at offset 0 is spent, so all 10 bytes come back.
  EXPECT_EQ(card.Answer(Read(0, 10)), DataThen9000(Slice(0, 10)));
  // Offset 0x0101 has no fault of its own; a fault takes only the READ BINARY at exactly its
  // offset, not the bytes after it.
  EXPECT_EQ(card.Answer(Read(0x0101, 3)), DataThen9000(Slice(257, 3)));
}

// UPDATE BINARY with Lc set to the data's length cut to one byte, so the data must be at most 255
// bytes for Lc to match.
Bytes Update(uint16_t offset, Bytes data) {
  Bytes command = {0x00, 0xD6, uint8_t(offset >> 8), uint8_t(offset & 0xFF), uint8_t(data.size())};
  command.resize(5 + data.size());
  std::copy(data.begin(), data.end(), command.begin() + 5);
  return command;
}

// A plain UPDATE BINARY writes only EF_Card_Download (0x050E of a driver
// card, 0x0509 of a workshop card), in either application and inside the
// file; every other file is refused as a real card refuses a file whose
// update condition is NEV, and nothing is written where it is refused.
TEST(Responder, UpdateBinaryWritesOnlyTheCardDownloadFile) {
  // SELECT of a second application by its six-byte name, the DF whose files sit in g2Files.
  const Bytes kSelectG2 = {0x00, 0xA4, 0x04, 0x0C, 0x06, 0xFF, 0x53, 0x4D, 0x52, 0x44, 0x54};
  CardImage image = TestCard(EndOfFile::ExactLength);
  // The same identifiers exist in both DFs with different bytes, so a case can show which DF a
  // write reached.
  image.files[0x050E].bytes = {1, 2, 3, 4};
  image.files[0x0509].bytes = {5, 6};
  image.g2Files[0x050E].bytes = {7, 8, 9, 10};
  // Makes an UPDATE of 0x0509 in the second DF answer 0x6581; the case "a card that refuses" then
  // expects its bytes unchanged.
  image.g2UpdateRefusals[0x0509] = 0x6581;
  image.g2Files[0x0509].bytes = {11, 12};
  const struct {
    const char* name;
    std::vector<Bytes> before;
    Bytes command;
    uint16_t sw;
    // Only the files a case lists are checked afterwards, so empty maps check nothing.
    std::map<uint16_t, Bytes> files = {};    // DF Tachograph's after the command
    std::map<uint16_t, Bytes> g2Files = {};  // DF Tachograph_G2's
  } cases[] = {
      {"driver card download",
       {kSelectApp, SelectEf(0x050E)},
       Update(0, {0xA, 0xB, 0xC, 0xD}),
       0x9000,
       {{0x050E, {0xA, 0xB, 0xC, 0xD}}}},
      {"workshop card download",
       {kSelectApp, SelectEf(0x0509)},
       Update(0, {0, 0}),
       0x9000,
       {{0x0509, {0, 0}}}},
      {"at an offset up to the end",
       {kSelectApp, SelectEf(0x050E)},
       Update(2, {0xE, 0xF}),
       0x9000,
       {{0x050E, {1, 2, 0xE, 0xF}}}},
      {"in DF Tachograph_G2",
       {kSelectG2, SelectEf(0x050E)},
       Update(0, {0, 0, 0, 1}),
       0x9000,
       {{0x050E, {1, 2, 3, 4}}},
       {{0x050E, {0, 0, 0, 1}}}},
      {"a card that refuses",
       {kSelectG2, SelectEf(0x0509)},
       Update(0, {0, 0}),
       0x6581,
       {},
       {{0x0509, {11, 12}}}},
      {"data past the end",
       {kSelectApp, SelectEf(0x050E)},
       Update(1, {0, 0, 0, 0}),
       0x6700,
       {{0x050E, {1, 2, 3, 4}}}},
      {"offset past the end",
       {kSelectApp, SelectEf(0x0509)},
       Update(3, {0}),
       0x6B00,
       {{0x0509, {5, 6}}}},
      {"a file of condition NEV",
       {kSelectApp, SelectEf(0x0501)},
       Update(0, {0xFF}),
       0x6982,
       {{0x0501, Counting(10)}}},
      {"no file selected", {kSelectApp}, Update(0, {0}), 0x6986},
      {"Lc not the data's length",
       {kSelectApp, SelectEf(0x050E)},
       {0x00, 0xD6, 0, 0, 4, 1, 2},
       0x6700,
       {{0x050E, {1, 2, 3, 4}}}},
      {"no data", {kSelectApp, SelectEf(0x050E)}, {0x00, 0xD6, 0, 0, 0}, 0x6700},
      {"P1 bit 8 set",
       {kSelectApp, SelectEf(0x050E)},
       Update(0x8000, {0}),
       0x6A86,
       {{0x050E, {1, 2, 3, 4}}}},
  };
  // E.g. "data past the end": offset 1 plus 4 bytes is 5, past the 4-byte file, so the answer is
  // 0x6700 and 0x050E still holds 1 2 3 4.
  for (const auto& c : cases) {
    Responder card(image);
    for (const Bytes& command : c.before) card.Answer(command);
    EXPECT_EQ(card.Answer(c.command), Sw(c.sw)) << c.name;
    // Reads the files back through card.image(), where the Responder's writes show.
    for (const auto& [fileId, bytes] : c.files) {
      EXPECT_EQ(card.image().files.at(fileId).bytes, bytes) << c.name << std::hex << fileId;
    }
    for (const auto& [fileId, bytes] : c.g2Files) {
      EXPECT_EQ(card.image().g2Files.at(fileId).bytes, bytes) << c.name << std::hex << fileId;
    }
  }
}

}  // namespace
}  // namespace velomir::sim
