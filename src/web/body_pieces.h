// Collecting a response body piece by piece from an HTTP client that says how much has arrived
// and reads at most that much: each read takes only what has arrived, so a connection that breaks
// keeps what came before it, and nothing is collected beyond maxBodyBytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "util/gbk_text.h"
#include "web/transport.h"

namespace taoke {

// How many bytes have arrived (0 at the end of the body); false when the connection broke.
using ArrivedBytes = std::function<bool(std::size_t& arrived)>;
// Reads up to `wanted` bytes into `into` and says how many came; false when the read failed.
using ReadBytes = std::function<bool(std::uint8_t* into, std::size_t wanted, std::size_t& read)>;

// Appends the body to `body` in pieces of at most `pieceBytes`: Complete at its end, BodyBroken when
// a step failed, BodyTooLarge when more arrived after maxBodyBytes.
TransportOutcome collectBodyPieces(Bytes& body, std::size_t pieceBytes, const ArrivedBytes& arrived,
                                   const ReadBytes& read);

}  // namespace taoke
