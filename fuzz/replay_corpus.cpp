// The ordinary build's main for a fuzz target: it runs the target's LLVMFuzzerTestOneInput on the
// empty input and then on every file of the corpus directories named on the command line, in name
// order, as libFuzzer does before it starts mutating. A fault the target finds aborts the program;
// a missing or empty corpus fails it, so no corpus is skipped by mistake.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

bool collectInputs(const fs::path& corpus, std::vector<fs::path>& inputs) {
  std::error_code error;
  const std::size_t before = inputs.size();
  for (const fs::directory_entry& entry : fs::directory_iterator(corpus, error)) {
    if (entry.is_regular_file()) inputs.push_back(entry.path());
  }
  if (error) {
    std::fprintf(stderr, "cannot read the corpus %s: %s\n", corpus.string().c_str(), error.message().c_str());
    return false;
  }
  if (inputs.size() == before) {
    std::fprintf(stderr, "the corpus %s holds no input\n", corpus.string().c_str());
    return false;
  }
  std::sort(inputs.begin() + static_cast<std::ptrdiff_t>(before), inputs.end());
  return true;
}

bool runInput(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (!file.good() && !file.eof()) {
    std::fprintf(stderr, "cannot read %s\n", path.string().c_str());
    return false;
  }
  std::printf("%s (%zu bytes)\n", path.filename().string().c_str(), bytes.size());
  std::fflush(stdout);
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s CORPUS_DIRECTORY...\n", argv[0]);
    return 2;
  }
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    if (!collectInputs(argv[i], inputs)) return 1;
  }
  static const std::uint8_t kEmpty[1] = {0};
  LLVMFuzzerTestOneInput(kEmpty, 0);
  for (const fs::path& input : inputs) {
    if (!runInput(input)) return 1;
  }
  std::printf("%zu inputs passed\n", inputs.size() + 1);
  return 0;
}
