#pragma once

namespace velmora::browser {

// Whether a page captures from a device: not at all, or actively or muted (both count as in use).
enum class CaptureState { none, active, muted };

// Whether a page plays media, as its media elements answer: none, at least one playing (not
// paused, not ended and with enough data to go on), or only paused or suspended ones.
enum class MediaPlayback { none, playing, paused, suspended };

// What a page plays or captures, as its web view tells at the moment it is asked.
struct PageMedia {
  CaptureState camera = CaptureState::none;
  CaptureState microphone = CaptureState::none;
  CaptureState display = CaptureState::none;
  bool playsAudio = false;
  friend bool operator==(const PageMedia&, const PageMedia&) = default;

  bool captures() const {
    return camera != CaptureState::none || microphone != CaptureState::none || display != CaptureState::none;
  }
};

}  // namespace velmora::browser
