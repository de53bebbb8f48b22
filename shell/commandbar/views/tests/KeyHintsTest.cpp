/*
 * Checks that an accelerator gives a visible hint in GTK's modifier order and a spoken one that
 * can order them differently, and that unparsable text gives no hint.
 */
#include <gtest/gtest.h>

#include "shell/commandbar/views/KeyHints.hpp"

namespace velmora::commandbar {
namespace {

TEST(KeyHints, ShownAsGtkLabelsAndSpokenByName) {
  EXPECT_EQ(keyHintOf("<Control>r"), (KeyHint{"Ctrl+R", "Control R"}));
  EXPECT_EQ(keyHintOf("<Control><Shift>c"), (KeyHint{"Shift+Ctrl+C", "Control Shift C"}));
  EXPECT_EQ(keyHintOf("<Control>period")->spoken, "Control Period");
  EXPECT_EQ(keyHintOf("<Alt>Left")->spoken, "Alt Left Arrow");
  EXPECT_EQ(keyHintOf("not a chord <"), std::nullopt);
}

}  // namespace
}  // namespace velmora::commandbar
