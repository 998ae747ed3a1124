#include "ddd/file_signature.h"

#include <algorithm>

namespace velomir {

namespace {

// DER of DigestInfo { sha1, NULL } up to the 20 digest bytes.
constexpr std::array<uint8_t, 15> kSha1DigestInfo = {0x30, 0x21, 0x30, 0x09, 0x06, 0x05, 0x2B, 0x0E,
                                                     0x03, 0x02, 0x1A, 0x05, 0x00, 0x04, 0x14};

}  // namespace

Block128 SignedBlockOf(Bytes data) {
  Block128 block{};
  block.fill(0xFF);
  block[0] = 0x00;
  block[1] = 0x01;
  const Sha1Digest digest = Sha1(data);
  const std::size_t digestInfoAt = block.size() - digest.size() - kSha1DigestInfo.size();
  block[digestInfoAt - 1] = 0x00;
  std::copy(kSha1DigestInfo.begin(), kSha1DigestInfo.end(), block.begin() + digestInfoAt);
  std::copy(digest.begin(), digest.end(), block.end() - digest.size());
  return block;
}

bool FileSignatureMatches(const RsaPublicKey& cardKey, Bytes data, Bytes signature) {
  const std::optional<Block128> recovered = RsaPublicOperation(cardKey, signature);
  return recovered && *recovered == SignedBlockOf(data);
}

}  // namespace velomir
