// The logons this server has verified since it started, so that an account's next logon with the
// same password is answered without the slow hash again. No password is kept: each account has
// one tag, a keyed BLAKE2b of its stored verifier and the password, under a random key that
// exists only in this process's memory (locked, out of core dumps, read-only once made). Without
// that key a tag tells nothing about the password; with a new verifier (the account made again)
// the old tag no longer matches, so nothing here outlives the verifier it was made for.
#pragma once

#include <array>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ruvo::server {

class VerifiedLogons {
public:
    // Throws std::runtime_error when no memory for the key can be had.
    VerifiedLogons();
    ~VerifiedLogons();
    VerifiedLogons(const VerifiedLogons&) = delete;
    VerifiedLogons& operator=(const VerifiedLogons&) = delete;

    // After the slow check accepted `password` against `verifier`; replaces the account's tag.
    void remember(const std::string& user, std::string_view verifier, std::string_view password);
    // True when `password` is the one remembered for `user` against this very `verifier`.
    // The comparison takes the same time whichever byte differs.
    bool recognises(const std::string& user, std::string_view verifier,
                    std::string_view password) const;

private:
    using Tag = std::array<unsigned char, 32>;
    Tag tagOf(std::string_view verifier, std::string_view password) const;

    unsigned char* key_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Tag> tags_;  // at most one per account
};

}  // namespace ruvo::server
