#include <gtest/gtest.h>

#include "shell/kit/ShippedFonts.hpp"
#include "shell/kit/TypeStyle.hpp"

namespace velmora::kit {
namespace {

// The two typefaces come with the program: once registered, fontconfig matches them by name, so the
// styles never fall back on a machine that lacks them.
TEST(ShippedFontsTest, BothTypefacesAreFoundAfterRegistration) {
  EXPECT_EQ(registerShippedFonts("/nonexistent/velmora-fonts"), 0);
  EXPECT_GE(registerShippedFonts(VELMORA_FONTS_DIR), 16);
  for (const auto family : {TypeStyle::Family::instrumentSans, TypeStyle::Family::plexMono}) {
    const auto font = TypeStyle{family, 16, 26, 600}.font(600);
    EXPECT_EQ(std::string(font.description.get_family()), std::string(askedFamily(family)));
  }
}

}  // namespace
}  // namespace velmora::kit
