#include <gtest/gtest.h>

#include "core/rules/memory/MemoryFigure.hpp"

using velmora_core::memory::memory_figure;

TEST(MemoryFigure, MegabytesUpTo1023ThenGigabytesInHundredths) {
  struct Case {
    std::uint64_t bytes;
    const char* expected;
  };
  const Case cases[] = {
      {0, "0 MB"},
      {524287, "0 MB"},
      {524288, "1 MB"},
      {1073217535, "1023 MB"},
      {1073217536, "1.00 GB"},
      {1610612736, "1.50 GB"},
      {1079194419, "1.01 GB"},
      {5368709120, "5.00 GB"},
      {UINT64_MAX, "17179869184.00 GB"},
  };
  for (const Case& c : cases) EXPECT_EQ(memory_figure(c.bytes), c.expected) << c.bytes;
}
