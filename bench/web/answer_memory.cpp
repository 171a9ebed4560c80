// Peak memory of one oversized answer: each engine fetches a 100 MB body from a loopback server,
// and the program prints how far the process's peak resident size rose, beside the body cap.
// Usage: answer_memory [fetchPage|fetchPageObj|fetchPageInet]; one engine per run, since the peak
// of a process never comes down.
#include <cstdio>
#include <cstring>
#include <string>

#include "http/loopback_server.h"
#include "support/oversized_answer.h"
#include "web/fetch_page.h"
#include "web/fetch_page_inet.h"
#include "web/fetch_page_obj.h"

namespace {

using taoke::testing::LoopbackServer;

using taoke::bench::kOversizedAnswerBytes;
using taoke::bench::peakMiB;

std::size_t fetch(const std::string& engine, const std::string& url) {
  if (engine == "fetchPageObj") return taoke::fetchPageObj(url).size();
  if (engine == "fetchPageInet") return taoke::fetchPageInetPost(url, "", "").size();
  taoke::FetchPageRequest request;
  request.url = url;
  const std::size_t size = taoke::fetchPage(request).size();
  std::printf("status: %s\n", request.status.c_str());
  return size;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string engine = argc > 1 ? argv[1] : "fetchPage";
  LoopbackServer server;
  server.setFallback(taoke::bench::oversizedAnswer());
  const double before = peakMiB();
  const std::size_t kept = fetch(engine, server.url("/big"));
  const double rise = peakMiB() - before;
  const double capMiB = static_cast<double>(taoke::maxBodyBytes) / (1024.0 * 1024.0);
  std::printf("%s: answer %zu bytes, kept %zu bytes; peak rose %.1f MiB = %.2f x the %.0f MiB cap\n",
              engine.c_str(), kOversizedAnswerBytes, kept, rise, rise / capMiB, capMiB);
  return 0;
}
