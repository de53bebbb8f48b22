#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "shell/base/Task.hpp"
#include "shell/pages/WebViewRef.hpp"

typedef struct _GdkTexture GdkTexture;

// The small picture a resting tab keeps of its page: a grey JPEG at the view's size in points (one
// component, quality 60), encoded off the main thread, and turned back into a texture at once when
// read, so that the waking cover draws without a decoding pause.
namespace velmora::pages {

using JpegBytes = std::vector<std::uint8_t>;

// Pixels as GDK hands them over by default: 4 bytes each, blue, green, red, alpha (premultiplied).
struct PixelsBgra {
  int width = 0;
  int height = 0;
  std::size_t stride = 0;
  std::vector<std::uint8_t> bytes;
};

// The JPEG of what the web view shows now; none for a view narrower or lower than one point, or
// when the engine takes no snapshot.
base::Task<std::optional<JpegBytes>> pageSnapshot(WebViewRef view);

// Scales the pixels to width × height (area average), turns them grey and writes one JPEG; none
// when a size is below 1 or the encoder fails. Pure; runs on any thread.
std::optional<JpegBytes> encodeGreyJpeg(const PixelsBgra& pixels, int width, int height, int quality = 60);

// The decoded picture (a new texture reference), or nothing when the bytes hold no JPEG.
GdkTexture* snapshotImage(const JpegBytes& bytes);

}  // namespace velmora::pages
