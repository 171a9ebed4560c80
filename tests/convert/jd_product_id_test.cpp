/*
 * Checks jdProductId on redirect target addresses, one parameterized case per address, each paired
 * with the id it must yield. The cases fix the precedence: a wareId= marker beats an earlier sku=,
 * and an item page number beats a sku= in its query. An address with no marker, an empty one, or a
 * sku= with nothing after its digits gives an empty id.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "convert/jd_links.h"
#include "support/case_name.h"

namespace taoke {
namespace {

struct RedirectCase {
  const char* name;
  const char* location;
  const char* productId;
};

// Prints the target address in quotes, so a failing case shows which address it checked, even the
// empty one.
void PrintTo(const RedirectCase& c, std::ostream* os) { *os << "\"" << c.location << "\""; }

class JdProductIdTest : public testing::TestWithParam<RedirectCase> {};

TEST_P(JdProductIdTest, LaterMarkersOverrideEarlierOnes) {
  EXPECT_EQ(jdProductId(GetParam().location), GetParam().productId);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, JdProductIdTest,
    testing::Values(
        RedirectCase{"SkuMarker", "https://re.jd.com/search?keyword=x&sku=100012&q=abc", "100012"},
        RedirectCase{"ItemPage", "https://item.jd.com/100034.html?cu=true", "100034"},
        RedirectCase{"WareIdMarker", "https://item.m.jd.com/ware/view.action?wareId=100056&cu=true", "100056"},
        RedirectCase{"WareIdAfterSku", "https://re.jd.com/cps?sku=1&q=z&wareId=100078&cu=true", "100078"},
        RedirectCase{"ItemPageWithSkuInQuery", "https://item.jd.com/100090.html?sku=5&q=1", "100090"},
        // sku= present but its end marker missing: the id is empty, not the rest of the target.
        RedirectCase{"SkuWithoutEndMarker", "https://re.jd.com/search?sku=100012", ""},
        RedirectCase{"NoMarker", "https://www.jd.com/?from=union", ""},
        RedirectCase{"Empty", "", ""}),
    CaseName());

}  // namespace
}  // namespace taoke
