// The key lives in libsodium's guarded allocation: guard pages around it, mlock'ed and marked
// MADV_DONTDUMP, so it stays out of swap and core files; it is made read-only once generated.
#include "verified_logons.h"

#include <sodium.h>
#include <stdexcept>

namespace ruvo::server {
namespace {

static_assert(crypto_generichash_BYTES == 32);

void hashWithLength(crypto_generichash_state& state, std::string_view part) {
    // The length first, so that no two different (verifier, password) pairs hash the same bytes.
    const unsigned long long size = part.size();
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(&size), sizeof size);
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(part.data()),
                              part.size());
}

}  // namespace

VerifiedLogons::VerifiedLogons() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
    key_ = static_cast<unsigned char*>(sodium_malloc(crypto_generichash_KEYBYTES));
    if (!key_) throw std::runtime_error("no memory for the logon key");
    crypto_generichash_keygen(key_);
    sodium_mprotect_readonly(key_);
}

VerifiedLogons::~VerifiedLogons() { sodium_free(key_); }

VerifiedLogons::Tag VerifiedLogons::tagOf(std::string_view verifier,
                                          std::string_view password) const {
    crypto_generichash_state state;
    crypto_generichash_init(&state, key_, crypto_generichash_KEYBYTES, crypto_generichash_BYTES);
    hashWithLength(state, verifier);
    hashWithLength(state, password);
    Tag tag;
    crypto_generichash_final(&state, tag.data(), tag.size());
    sodium_memzero(&state, sizeof state);
    return tag;
}

void VerifiedLogons::remember(const std::string& user, std::string_view verifier,
                              std::string_view password) {
    const Tag tag = tagOf(verifier, password);
    std::lock_guard lock(mutex_);
    tags_[user] = tag;
}

bool VerifiedLogons::recognises(const std::string& user, std::string_view verifier,
                                std::string_view password) const {
    const Tag tag = tagOf(verifier, password);
    std::lock_guard lock(mutex_);
    auto it = tags_.find(user);
    return it != tags_.end() && sodium_memcmp(it->second.data(), tag.data(), tag.size()) == 0;
}

}  // namespace ruvo::server
