// What the memory programs share: the oversized answer they serve and the measure of how far the
// process's peak resident size has risen.
#pragma once

#include <sys/resource.h>

#include <cstddef>
#include <string>

#include "http/loopback_server.h"

namespace taoke::bench {

// The size of the oversized answer the memory programs serve.
inline constexpr std::size_t kOversizedAnswerBytes = 100u * 1000u * 1000u;

// A 200 answer of that many bytes, sent as it is written, as an oversized service answer comes.
inline testing::Reply oversizedAnswer() {
  return testing::Reply::raw("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kOversizedAnswerBytes) +
                             "\r\nConnection: close\r\n\r\n")
      .sendRepeated('x', kOversizedAnswerBytes);
}

// The process's peak resident size so far, in MiB.
inline double peakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace taoke::bench
