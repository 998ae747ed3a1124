// The virtual cards' private keys, each read from its PEM text once: a kept
// key is the same key on every use, a text that is no key is refused, and
// more keys than are kept still each sign as themselves (the oldest read
// again), never as another.
#include "sim/private_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ddd/ec_signature.h"
#include "sim/test_pki_g2.h"

namespace velomir::sim {
namespace {

Bytes Of(const std::vector<uint8_t>& bytes) { return Bytes(bytes.data(), bytes.size()); }

TEST(PrivateKeys, AKeptKeyIsReadOnceAndNoKeyIsRefused) {
  const std::string pem = NewEcKeyPem(EcCurve::NistP256);
  const openssl::KeyPtr first = PrivateKeyOfPem(pem);
  ASSERT_TRUE(first);
  EXPECT_EQ(PrivateKeyOfPem(pem).get(), first.get());
  for (const std::string& text : {std::string(), std::string("no key"), pem.substr(0, 60)}) {
    EXPECT_FALSE(PrivateKeyOfPem(text)) << text;
  }
}

TEST(PrivateKeys, MoreKeysThanAreKeptEachSignAsThemselves) {
  std::vector<std::string> pems;
  for (std::size_t i = 0; i < kKeptPrivateKeys + 3; ++i) {
    pems.push_back(NewEcKeyPem(EcCurve::NistP256));
  }
  const std::vector<uint8_t> data = {0x01, 0x02, 0x03};
  // Twice round: the second round reads the oldest keys again.
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < pems.size(); ++i) {
      const std::vector<uint8_t> signature = EcdsaSign(pems[i], Of(data)).value();
      const EcPublicKey own = EcPublicKeyOfPem(pems[i]).value();
      const EcPublicKey other = EcPublicKeyOfPem(pems[(i + 1) % pems.size()]).value();
      EXPECT_TRUE(EcdsaSignatureMatches(own, Of(data), Of(signature))) << round << " " << i;
      EXPECT_FALSE(EcdsaSignatureMatches(other, Of(data), Of(signature))) << round << " " << i;
    }
  }
}

}  // namespace
}  // namespace velomir::sim
