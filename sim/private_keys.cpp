/*
 * Turns PEM text into OpenSSL private keys through one process-wide cache. PrivateKeyOfPem
 * forwards each call to a lazily created KeptKeys. Under a mutex, KeptKeys returns a new reference
 * to a key already read, or reads it once with ReadPem, stores it and evicts the first-stored key
 * when full.
 */
#include "sim/private_keys.h"

#include <openssl/pem.h>

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace velomir::sim {

namespace {

openssl::KeyPtr ReadPem(std::string_view pem) {
  openssl::BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!bio) return nullptr;
  return openssl::KeyPtr(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
}

openssl::KeyPtr NewReference(EVP_PKEY* key) {
  // The cache keeps its own reference, and each caller receives another one. Freeing the returned
  // key therefore never frees the kept one.
  if (key == nullptr || EVP_PKEY_up_ref(key) != 1) return nullptr;
  return openssl::KeyPtr(key);
}

class KeptKeys {
 public:
  openssl::KeyPtr Get(std::string_view pem) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (const auto kept = keys_.find(pem); kept != keys_.end()) {
      return NewReference(kept->second.get());
    }
    openssl::KeyPtr key = ReadPem(pem);
    if (!key) return nullptr;
    // Eviction follows the order in which keys were first read, not their last use.
    if (order_.size() == kKeptPrivateKeys) {
      keys_.erase(keys_.find(order_.front()));
      order_.pop_front();
    }
    openssl::KeyPtr reference = NewReference(key.get());
    // The view pushed to order_ points into the map's own key string, which stays in place until
    // that entry is erased.
    order_.push_back(keys_.emplace(std::string(pem), std::move(key)).first->first);
    return reference;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, openssl::KeyPtr, std::less<>> keys_;
  std::deque<std::string_view> order_;  // the keys of keys_, oldest first
};

}  // namespace

openssl::KeyPtr PrivateKeyOfPem(std::string_view pem) {
  // Never destroyed: freeing the keys at exit could follow OpenSSL's own
  // cleanup, which runs from atexit too.
  static KeptKeys* const kept = new KeptKeys;
  return kept->Get(pem);
}

}  // namespace velomir::sim
