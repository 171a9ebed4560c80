#include "process_environment.h"

#include <cstdlib>

namespace taoke::testing {

// The C library's own copy of the environment, which getenv reads.
void setEnvironmentVariable(const std::string& name, const std::string& value) {
  ::_putenv_s(name.c_str(), value.c_str());
}

// An empty value removes the variable.
void removeEnvironmentVariable(const std::string& name) { ::_putenv_s(name.c_str(), ""); }

}  // namespace taoke::testing
