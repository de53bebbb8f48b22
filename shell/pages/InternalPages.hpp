#pragma once

#include <optional>
#include <string>
#include <string_view>

typedef struct _WebKitWebContext WebKitWebContext;

// The program's own pages under the "velmora" scheme, served only from the application's resource
// bundle (the folder "pages" of /org/velmora/Velmora), and the welcome page's two actions.
namespace velmora::pages {

inline constexpr std::string_view internalScheme = "velmora";
inline constexpr std::string_view welcomeAddress = "velmora://welcome";
inline constexpr std::string_view importArcAddress = "velmora://welcome/import-arc";
inline constexpr std::string_view makeDefaultAddress = "velmora://welcome/make-default";

enum class WelcomeAction { importArc, makeDefault };

// One file of the internal pages folder and the type it is served as.
struct InternalFile {
  std::string name;
  std::string mimeType;
  friend bool operator==(const InternalFile&, const InternalFile&) = default;
};

// The file an address names, or none. The host (lower-cased) and a one-component path may hold only
// a–z, 0–9, ".", "-" and "_"; nothing is percent-decoded, so an encoded character is refused. An
// empty path or "/" names "<host>.html"; a path "/<name>" names that file whatever the host; a name
// starting with "." or of a type outside html, css, svg and woff2 is refused.
std::optional<InternalFile> internalPageFile(std::string_view address);

// The welcome action an address names exactly, or none.
std::optional<WelcomeAction> welcomeAction(std::string_view address);

// Serves the scheme in every web view of the context. The scheme is registered as local, so no
// web page can load, link to or embed an internal page; only the program itself opens one.
void installInternalPages(WebKitWebContext* context);

}  // namespace velmora::pages
