/*
 * Takes a snapshot of a page shown in a window and decodes the JPEG header with libjpeg to check
 * its size and colour. The view must be laid out first, since the picture is measured against its
 * real width and height. A view outside a window has no size, and the result is then empty.
 */
#include <webkit/webkit.h>

#include <cstdio>

// libjpeg's header needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "shell/base/Task.hpp"
#include "shell/pages/PageSnapshot.hpp"
#include "shell/pages/tests/gui/PagesGuiTest.hpp"

namespace velmora::pages::testing {
namespace {

using PageSnapshotTest = PagesGuiTest;

TEST_F(PageSnapshotTest, ASnapshotIsAGreyJpegOfTheViewsSize) {
  server.page("/", "<title>t</title><body style='background:#c04020'><h1>Snapshot</h1>");
  const WebViewRef view = factory->makeWebView(LoginGroup::shared());
  PageWindow window(view, 412, 305);
  LoadRecorder loads(view.get());
  ASSERT_TRUE(loadAndWait(view.get(), server.url("/"), loads));
  ASSERT_TRUE(testsupport::spinUntil([&] { return gtk_widget_get_width(view.widget()) > 0; }));
  // Read back from the widget, since the window's size is a request and the view's allocation is
  // what counts.
  const int width = gtk_widget_get_width(view.widget());
  const int height = gtk_widget_get_height(view.widget());
  ASSERT_GT(width, 0);

  const std::optional<JpegBytes> jpeg = base::runUntilDone(pageSnapshot(view));
  ASSERT_TRUE(jpeg.has_value());
  jpeg_decompress_struct info{};
  jpeg_error_mgr error{};
  // Set before the decompressor is created, because creating it can already report an error.
  info.err = jpeg_std_error(&error);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, jpeg->data(), static_cast<unsigned long>(jpeg->size()));
  ASSERT_EQ(jpeg_read_header(&info, TRUE), JPEG_HEADER_OK);
  EXPECT_EQ(static_cast<int>(info.image_width), width);
  EXPECT_EQ(static_cast<int>(info.image_height), height);
  // One component per pixel means grey; a colour JPEG normally has three.
  EXPECT_EQ(info.num_components, 1);
  jpeg_destroy_decompress(&info);
}

TEST_F(PageSnapshotTest, AViewWithoutASizeHasNoSnapshot) {
  const WebViewRef view = factory->makeWebView(LoginGroup::shared());
  EXPECT_FALSE(base::runUntilDone(pageSnapshot(view)).has_value());
}

}  // namespace
}  // namespace velmora::pages::testing
