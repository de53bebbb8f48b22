/*
 * Checks that each shape's raw string leads back to the same shape, and that near misses in case,
 * spacing or spelling lead to none, with rounded first in the list.
 */
#include <gtest/gtest.h>

#include "shell/kit/Shape.hpp"

namespace velmora::kit {
namespace {

TEST(Shape, RawValuesRoundTrip) {
  for (const Shape shape : allShapes) EXPECT_EQ(shapeFromRaw(rawValue(shape)), shape);
  EXPECT_EQ(rawValue(Shape::rounded), "rounded");
  EXPECT_EQ(rawValue(Shape::flat), "flat");
  EXPECT_EQ(allShapes[0], Shape::rounded);
}

TEST(Shape, OnlyTheExactRawValuesMakeAShape) {
  for (const char* raw : {"", "Flat", "FLAT", "Rounded", " flat", "flat ", "square"}) {
    EXPECT_FALSE(shapeFromRaw(raw).has_value()) << raw;
  }
}

}  // namespace
}  // namespace velmora::kit
