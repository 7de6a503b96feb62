#pragma once

// A sealed rescue copy: the answers of an attempt that could not reach the server, written to a
// file the student hands to the school. Only the school can read it, and any change to it is
// found when it is opened.
//
// Layout, version 1 (all sizes in bytes):
//
//   offset  size  field
//        0    16  magic, the ASCII text "KORVANE-RESCUE-1" (the last digit is the version)
//       16     8  recipient key id: the first 8 bytes of SHA-256 over the school's raw public key
//       24    32  ephemeral X25519 public key, made for this file alone
//       56    12  AES-256-GCM nonce, random
//       68     n  ciphertext of the content (UTF-8 JSON)
//     68+n    16  GCM tag
//
// Sealing: a fresh X25519 key pair per file; the shared secret with the school's key goes through
// HKDF-SHA256 (salt: the ephemeral public key followed by the school's public key; info:
// "KORVANE-RESCUE-1 content key") to a 32-byte AES-256-GCM key. The 68 bytes of the header are the
// additional authenticated data, so the tag covers the header and the ciphertext: one byte changed
// anywhere and the file does not open.
//
// Why X25519 and not RSA-OAEP: the school's key is 32 bytes, one line in a settings file; each
// file has its own ephemeral key, so the client holds nothing that opens a copy, not even the
// copies it wrote; and the content is not bounded by an RSA modulus.
//
// What the seal does not prove: the school's key is public, so whoever has it can seal a copy of
// their own making. A copy proves neither who wrote it nor when; the importer checks it against
// the attempt it names (still open, same student) and remembers every copy it took.
//
// Content, a JSON object with its keys in this order:
//   "copyId"            32 hexadecimal digits, random: names this copy for the importer
//   "submissionId"      the attempt's id
//   "student"           {"id", "name", "email"} from the signed-in user record, as they are there
//   "answers"           the answers map, as the exam held it
//   "incidents"         the incident list, as the exam held it
//   "createdAt"         when the copy was written, ISO 8601 UTC
//   "answersModifiedAt" when the answers last changed, ISO 8601 UTC, or null
//   "clientVersion"     the client's version and build, "1.1.1 (build 1)"

#include <cstddef>
#include <string_view>

namespace korvane::rescue {

inline constexpr std::string_view kMagic = "KORVANE-RESCUE-1";
inline constexpr std::string_view kKdfInfo = "KORVANE-RESCUE-1 content key";
inline constexpr std::size_t kKeyIdBytes = 8;
inline constexpr std::size_t kPublicKeyBytes = 32;
inline constexpr std::size_t kNonceBytes = 12;
inline constexpr std::size_t kTagBytes = 16;
inline constexpr std::size_t kHeaderBytes = 16 + kKeyIdBytes + kPublicKeyBytes + kNonceBytes;
inline constexpr std::size_t kKeyIdOffset = 16;
inline constexpr std::size_t kEphemeralKeyOffset = kKeyIdOffset + kKeyIdBytes;
inline constexpr std::size_t kNonceOffset = kEphemeralKeyOffset + kPublicKeyBytes;
// Far beyond any exam's answers; a larger file is refused before any work.
inline constexpr std::size_t kMaxContentBytes = std::size_t { 16 } << 20; // the client's JSON bound

} // namespace korvane::rescue
