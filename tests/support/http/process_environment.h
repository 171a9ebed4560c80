// The test process's environment variables, as the code under test reads them with getenv. One
// implementation per platform.
#pragma once

#include <string>

namespace taoke::testing {

void setEnvironmentVariable(const std::string& name, const std::string& value);
void removeEnvironmentVariable(const std::string& name);

}  // namespace taoke::testing
