#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "shell/browser/SecurityOrigin.hpp"
#include "shell/browser/Url.hpp"

namespace velmora::browser {

// A page's file field asking for files. Compared by identity; answered exactly once.
class FileRequest {
 public:
  struct Wants {
    // The field accepts several files.
    bool multiple = false;
    // The field wants a folder.
    bool folder = false;
  };
  // None: the user chose nothing.
  using Handler = std::function<void(const std::optional<std::vector<Url>>&)>;

  FileRequest(Wants wants, SecurityOrigin origin, Handler handler);
  FileRequest(const FileRequest&) = delete;
  FileRequest& operator=(const FileRequest&) = delete;

  bool multiple() const { return wants_.multiple; }
  bool folder() const { return wants_.folder; }
  const SecurityOrigin& origin() const { return origin_; }

  bool isAnswered() const { return !handler_; }
  // Takes the handler out and calls it; an answered request is not answered again (false).
  bool answer(const std::optional<std::vector<Url>>& files);

 private:
  Wants wants_;
  SecurityOrigin origin_;
  Handler handler_;
};

}  // namespace velmora::browser
