/*
 * Encodes single-coloured pixels with encodeGreyJpeg and reads the result back in two ways.
 * libjpeg reads the header for the size and the number of components, and snapshotImage turns the
 * bytes into a GdkTexture. Sizes of zero and bytes that are no image must give an empty result.
 */
#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <cstdio>

// libjpeg's header needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "shell/pages/PageSnapshot.hpp"

namespace velmora::pages {
namespace {

struct JpegHeader {
  int width = 0;
  int height = 0;
  int components = 0;
  bool valid = false;
};

// Reads the header without decoding pixels. Pass it only bytes expected to be a JPEG: libjpeg's
// standard error manager ends the process on a fatal error instead of returning.
JpegHeader readHeader(const JpegBytes& bytes) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr error{};
  // Set before the decompressor is created, because creating it can already report an error
  // through this pointer.
  info.err = jpeg_std_error(&error);
  jpeg_create_decompress(&info);
  // libjpeg reads from this memory in place, so the bytes must stay alive until the decompressor
  // is destroyed.
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  JpegHeader header;
  if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK) {
    header = {static_cast<int>(info.image_width), static_cast<int>(info.image_height), info.num_components, true};
  }
  jpeg_destroy_decompress(&info);
  return header;
}

PixelsBgra solid(int width, int height, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
  // Four bytes per pixel and no padding between rows: 40 by 30 pixels give a stride of 160 and
  // 4800 bytes.
  PixelsBgra pixels{width, height, static_cast<std::size_t>(width) * 4, {}};
  pixels.bytes.resize(pixels.stride * static_cast<std::size_t>(height));
  for (std::size_t i = 0; i < pixels.bytes.size(); i += 4) {
    pixels.bytes[i] = b;
    pixels.bytes[i + 1] = g;
    pixels.bytes[i + 2] = r;
    pixels.bytes[i + 3] = 255;
  }
  return pixels;
}

TEST(SnapshotEncoding, ScalesToTheGivenSizeInOneGreyComponent) {
  struct Case {
    int sourceWidth, sourceHeight, width, height;
  };
  // A snapshot at twice the point size comes down to one pixel per point.
  const Case cases[] = {{2000, 1402, 1000, 701}, {640, 480, 640, 480}, {3, 3, 1, 1}, {10, 10, 20, 5}};
  // The target need not keep the proportions: 10 by 10 becomes 20 by 5, wider and lower at once,
  // and 3 by 3 shrinks to a single pixel.
  for (const Case& c : cases) {
    const std::optional<JpegBytes> jpeg =
        encodeGreyJpeg(solid(c.sourceWidth, c.sourceHeight, 10, 200, 30), c.width, c.height);
    ASSERT_TRUE(jpeg.has_value()) << c.width;
    const JpegHeader header = readHeader(*jpeg);
    ASSERT_TRUE(header.valid);
    EXPECT_EQ(header.width, c.width);
    EXPECT_EQ(header.height, c.height);
    EXPECT_EQ(header.components, 1);
  }
}

TEST(SnapshotEncoding, RefusesEmptySizes) {
  EXPECT_FALSE(encodeGreyJpeg(solid(10, 10, 0, 0, 0), 0, 10).has_value());
  EXPECT_FALSE(encodeGreyJpeg(solid(10, 10, 0, 0, 0), 10, 0).has_value());
  // Here the target size is valid and the source is what is empty.
  EXPECT_FALSE(encodeGreyJpeg(PixelsBgra{}, 10, 10).has_value());
}

TEST(SnapshotEncoding, DecodesBackOrAnswersNothingForOtherData) {
  const std::optional<JpegBytes> jpeg = encodeGreyJpeg(solid(40, 30, 255, 255, 255), 40, 30);
  ASSERT_TRUE(jpeg.has_value());
  GdkTexture* texture = snapshotImage(*jpeg);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(gdk_texture_get_width(texture), 40);
  EXPECT_EQ(gdk_texture_get_height(texture), 30);
  // The test owns the reference snapshotImage handed it and must give it up.
  g_object_unref(texture);
  EXPECT_EQ(snapshotImage(JpegBytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}), nullptr);
  EXPECT_EQ(snapshotImage(JpegBytes{}), nullptr);
}

}  // namespace
}  // namespace velmora::pages
