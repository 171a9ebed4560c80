/*
 * Loops asking how much has arrived and reading at most that, the piece size, and the room left
 * under maxBodyBytes, until the client reports the end, a failure, or more data once the cap is
 * reached.
 */
#include "web/body_pieces.h"

#include <algorithm>

namespace taoke {

TransportOutcome collectBodyPieces(Bytes& body, std::size_t pieceBytes, const ArrivedBytes& arrived,
                                   const ReadBytes& read) {
  for (;;) {
    std::size_t available = 0;
    if (!arrived(available)) return TransportOutcome::BodyBroken;
    if (available == 0) return TransportOutcome::Complete;
    if (body.size() == maxBodyBytes) return TransportOutcome::BodyTooLarge;
    const std::size_t before = body.size();
    const std::size_t wanted = std::min({available, pieceBytes, maxBodyBytes - before});
    body.resize(before + wanted);
    std::size_t got = 0;
    const bool done = read(body.data() + before, wanted, got);
    // A failed read discards this whole piece, even the bytes it filled; the earlier pieces stay.
    body.resize(before + (done ? got : 0));
    if (!done) return TransportOutcome::BodyBroken;
    if (got == 0) return TransportOutcome::Complete;
  }
}

}  // namespace taoke
