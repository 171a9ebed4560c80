// The name of a parameterised case is its row's `name` field: ASCII letters, digits and '_', the
// same in every build, so GoogleTest and ctest show e.g. Cases/JsonParseTest.Parses/truncated.
// It lives outside namespace taoke, where taoke::testing would hide GoogleTest's testing::.
#pragma once

#include <gtest/gtest.h>

#include <string>

struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return std::string(info.param.name);
  }
};
