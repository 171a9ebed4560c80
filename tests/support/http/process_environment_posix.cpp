/*
 * POSIX version of the environment setters; the final 1 passed to setenv replaces a value already
 * set.
 */
#include "process_environment.h"

#include <cstdlib>

namespace taoke::testing {

void setEnvironmentVariable(const std::string& name, const std::string& value) {
  ::setenv(name.c_str(), value.c_str(), 1);
}

void removeEnvironmentVariable(const std::string& name) { ::unsetenv(name.c_str()); }

}  // namespace taoke::testing
