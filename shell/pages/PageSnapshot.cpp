/*
 * Turns what a web view shows into a small grey JPEG, and such a JPEG back into a texture. Taking
 * one copies the engine's snapshot into plain memory first, so the scaling and encoding on the
 * worker thread touch no GTK or WebKit object. Encoder and decoder share one libjpeg error handler
 * that jumps back into the calling function, which cleans up and returns an empty result.
 */
#include "shell/pages/PageSnapshot.hpp"

#include <gdk/gdk.h>
#include <jpeglib.h>
#include <webkit/webkit.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

#include "shell/base/GioAsync.hpp"
#include "shell/base/GioThread.hpp"

namespace velmora::pages {

namespace {

// libjpeg reports errors by calling a function that must not return: jump back out instead.
struct JpegError {
  // Must stay the first member: failJpeg gets a pointer to the manager and casts it to the whole
  // struct.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

void failJpeg(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

std::uint8_t luma(const std::uint8_t* bgra) {
  // Rec. 601 weights on the stored (gamma-encoded) values, as grey colour spaces use them.
  return static_cast<std::uint8_t>((29 * bgra[0] + 150 * bgra[1] + 77 * bgra[2] + 128) >> 8);
}

// Area-averaged grey pixels of the target size.
std::vector<std::uint8_t> greyScaled(const PixelsBgra& in, int width, int height) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const int y0 = y * in.height / height;
    // Each target row averages source rows y0 up to, not including, y1: 5 rows into 2 gives rows
    // 0-1 and 2-4. When enlarging, the range could be empty, so at least one row is taken: 2 rows
    // into 3 gives rows 0, 0 and 1. Columns work the same way.
    const int y1 = std::max(y0 + 1, (y + 1) * in.height / height);
    for (int x = 0; x < width; ++x) {
      const int x0 = x * in.width / width;
      const int x1 = std::max(x0 + 1, (x + 1) * in.width / width);
      unsigned sum = 0;
      unsigned count = 0;
      for (int sy = y0; sy < y1 && sy < in.height; ++sy)
        for (int sx = x0; sx < x1 && sx < in.width; ++sx) {
          sum += luma(&in.bytes[static_cast<std::size_t>(sy) * in.stride + static_cast<std::size_t>(sx) * 4]);
          ++count;
        }
      out[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(count > 0 ? sum / count : 0);
    }
  }
  return out;
}

// The pixels carry their own size; width and height here are those of the JPEG to make.
struct EncodeJob {
  PixelsBgra pixels;
  int width = 0;
  int height = 0;
};

}  // namespace

std::optional<JpegBytes> encodeGreyJpeg(const PixelsBgra& pixels, int width, int height, int quality) {
  if (width < 1 || height < 1 || pixels.width < 1 || pixels.height < 1 ||
      pixels.bytes.size() < pixels.stride * static_cast<std::size_t>(pixels.height))
    return std::nullopt;
  // Scaled before setjmp, because a longjmp must not skip the destructor of a C++ object; nothing
  // with a destructor is created until libjpeg is done.
  std::vector<std::uint8_t> grey = greyScaled(pixels, width, height);

  jpeg_compress_struct info{};
  JpegError error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = &failJpeg;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Set before the first libjpeg call that can fail. Destroying is harmless even if creation did
  // not finish, since info starts zeroed.
  if (setjmp(error.jump) != 0) {
    jpeg_destroy_compress(&info);
    free(buffer);
    return std::nullopt;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 1;
  info.in_color_space = JCS_GRAYSCALE;
  // The defaults depend on the input colour space, so that is set first; grey input gives a file
  // with one component.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = &grey[static_cast<std::size_t>(info.next_scanline) * static_cast<std::size_t>(width)];
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // The buffer from jpeg_mem_dest belongs to the caller and outlives the compressor, so it is
  // copied and then freed here.
  JpegBytes out(buffer, buffer + size);
  free(buffer);
  return out;
}

GdkTexture* snapshotImage(const JpegBytes& bytes) {
  if (bytes.empty()) return nullptr;
  jpeg_decompress_struct info{};
  JpegError error{};
  info.err = jpeg_std_error(&error.manager);
  // Only fatal errors come this way. libjpeg merely warns about data that is cut short and fills
  // in the rest, so such bytes can still give a picture.
  error.manager.error_exit = &failJpeg;
  std::vector<std::uint8_t> pixels;
  if (setjmp(error.jump) != 0) {
    jpeg_destroy_decompress(&info);
    return nullptr;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&info);
    return nullptr;
  }
  // Expands the single grey component to three equal bytes per pixel, to match the R8G8B8 texture
  // made below.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  // The output size is valid only once decompression has started.
  const std::size_t stride = static_cast<std::size_t>(info.output_width) * 3;
  pixels.resize(stride * info.output_height);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = &pixels[static_cast<std::size_t>(info.output_scanline) * stride];
    jpeg_read_scanlines(&info, &row, 1);
  }
  const int width = static_cast<int>(info.output_width);
  const int height = static_cast<int>(info.output_height);
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  // Decoded here, in full, so that drawing it later costs nothing.
  GBytes* data = g_bytes_new(pixels.data(), pixels.size());
  GdkTexture* texture = gdk_memory_texture_new(width, height, GDK_MEMORY_R8G8B8, data, stride);
  // The texture keeps its own reference to the bytes, which are a copy of pixels.
  g_bytes_unref(data);
  return texture;
}

base::Task<std::optional<JpegBytes>> pageSnapshot(WebViewRef view) {
  GtkWidget* widget = view.widget();
  const int width = gtk_widget_get_width(widget);
  const int height = gtk_widget_get_height(widget);
  if (width < 1 || height < 1) co_return std::nullopt;
  WebKitWebView* webView = view.get();
  auto take = [webView](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
    webkit_web_view_get_snapshot(webView, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, cancellable,
                                 callback, data);
  };
  base::AsyncResult taken = co_await base::gioCall(take);
  GdkTexture* texture = webkit_web_view_get_snapshot_finish(webView, taken.get(), nullptr);
  if (texture == nullptr) co_return std::nullopt;
  auto job = std::make_unique<EncodeJob>();
  // The JPEG gets the widget's size, not the texture's: a 400 × 300 view with an 800 × 600
  // snapshot averages each 2 × 2 block into one grey pixel.
  job->width = width;
  job->height = height;
  job->pixels.width = gdk_texture_get_width(texture);
  job->pixels.height = gdk_texture_get_height(texture);
  job->pixels.stride = static_cast<std::size_t>(job->pixels.width) * 4;
  job->pixels.bytes.resize(job->pixels.stride * static_cast<std::size_t>(job->pixels.height));
  gdk_texture_download(texture, job->pixels.bytes.data(), job->pixels.stride);
  g_object_unref(texture);

  auto encode = [job = std::move(job)] { return encodeGreyJpeg(job->pixels, job->width, job->height); };
  co_return co_await base::inGioThread(std::move(encode));
}

}  // namespace velmora::pages
