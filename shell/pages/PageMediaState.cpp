#include "shell/pages/PageMediaState.hpp"

#include <webkit/webkit.h>

#include "shell/pages/WebPage.hpp"

namespace velmora::pages {
namespace {

browser::CaptureState captureState(WebKitMediaCaptureState state) {
  switch (state) {
    case WEBKIT_MEDIA_CAPTURE_STATE_NONE:
      return browser::CaptureState::none;
    case WEBKIT_MEDIA_CAPTURE_STATE_ACTIVE:
      return browser::CaptureState::active;
    case WEBKIT_MEDIA_CAPTURE_STATE_MUTED:
      return browser::CaptureState::muted;
  }
  // A state a later engine adds is some kind of capture.
  return browser::CaptureState::active;
}

}  // namespace

browser::PageMedia pageMedia(WebKitWebView* view) {
  browser::PageMedia media;
  media.camera = captureState(webkit_web_view_get_camera_capture_state(view));
  media.microphone = captureState(webkit_web_view_get_microphone_capture_state(view));
  media.display = captureState(webkit_web_view_get_display_capture_state(view));
  media.playsAudio = webkit_web_view_is_playing_audio(view) != FALSE;
  return media;
}

std::optional<browser::PageMedia> WebPage::media() const {
  if (!view_) return std::nullopt;
  return pageMedia(view_.get());
}

}  // namespace velmora::pages
