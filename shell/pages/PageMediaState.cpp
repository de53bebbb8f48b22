#include "shell/pages/PageMediaState.hpp"

#include <webkit/webkit.h>

#include <string_view>

#include "shell/pages/ScriptInWorld.hpp"
#include "shell/pages/WebPage.hpp"

namespace velmora::pages {
namespace {

// Runs apart from the page's own scripts, so a page cannot answer for its media elements by
// redefining what they report.
constexpr char mediaWorld[] = "velmora-media";

// Looks through the document and the frames it may reach (same origin). Elements made by script
// and never put in a document are not found; the sound they make still shows in the web view's
// audio state.
constexpr std::string_view playbackScript = R"js((() => {
  let seen = false;
  const plays = (element) => !element.paused && !element.ended && element.readyState > 2;
  const look = (doc) => {
    for (const element of doc.querySelectorAll('video, audio')) {
      seen = true;
      if (plays(element)) return true;
    }
    for (const frame of doc.querySelectorAll('iframe, frame')) {
      let inner = null;
      try { inner = frame.contentDocument; } catch (e) {}
      if (inner && look(inner)) return true;
    }
    return false;
  };
  return look(document) ? 'playing' : seen ? 'paused' : 'none';
})())js";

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

std::optional<browser::MediaPlayback> playbackOf(JSCValue* value) {
  if (value == nullptr || !jsc_value_is_string(value)) return std::nullopt;
  char* text = jsc_value_to_string(value);
  const std::string_view answer(text != nullptr ? text : "");
  std::optional<browser::MediaPlayback> playback;
  if (answer == "playing") playback = browser::MediaPlayback::playing;
  if (answer == "paused") playback = browser::MediaPlayback::paused;
  if (answer == "none") playback = browser::MediaPlayback::none;
  g_free(text);
  return playback;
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

base::Task<std::optional<browser::MediaPlayback>> WebPage::mediaPlayback() {
  if (!view_) co_return std::nullopt;
  // Nothing of this page is touched after the wait.
  const base::GObjectPtr<JSCValue> value = co_await scriptInWorld(view_, playbackScript, mediaWorld);
  const auto playback = playbackOf(value.get());
  co_return playback;
}

}  // namespace velmora::pages
