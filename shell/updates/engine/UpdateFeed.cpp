#include "shell/updates/engine/UpdateFeed.hpp"

#include <glib.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <charconv>
#include <memory>

#include "shell/updates/engine/ArchiveUnpacker.hpp"
#include "shell/updates/engine/FeedMarkup.hpp"
#include "shell/updates/engine/HostName.hpp"
#include "shell/updates/engine/VersionOrder.hpp"

namespace velmora::updates {
namespace {

static_assert(largestArchive <= largestUnpackedSize, "an archive is never larger than what it may unpack to");

constexpr std::size_t signatureSize = 64;
// The longest text each field of an item may have. A version is at most six numbers of nine
// digits; a host name at most 253 characters; an address, a signature and a length are short.
constexpr std::size_t longestVersion = 64;
constexpr std::size_t longestDisplayVersion = 64;
constexpr std::size_t longestAddress = 2048;
constexpr std::size_t longestSignature = 128;
constexpr std::size_t longestLength = 20;

struct DocumentFree {
  void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
struct XmlTextFree {
  void operator()(xmlChar* text) const { xmlFree(text); }
};
using XmlText = std::unique_ptr<xmlChar, XmlTextFree>;

const char* chars(const xmlChar* text) { return reinterpret_cast<const char*>(text); }

bool named(const xmlNode* node, const char* name, const char* space) {
  if (node->type != XML_ELEMENT_NODE || xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) != 0)
    return false;
  if (space == nullptr) return node->ns == nullptr;
  return node->ns != nullptr && node->ns->href != nullptr && std::string_view(chars(node->ns->href)) == space;
}

const xmlNode* child(const xmlNode* parent, const char* name, const char* space) {
  for (const xmlNode* node = parent->children; node != nullptr; node = node->next)
    if (named(node, name, space)) return node;
  return nullptr;
}

// The element's own text, without white space around it; none beyond `longest` characters. Only
// text and CDATA children count: the feed has no entities to expand.
std::optional<std::string> textOf(const xmlNode* node, std::size_t longest) {
  if (node == nullptr) return std::nullopt;
  std::string value;
  for (const xmlNode* part = node->children; part != nullptr; part = part->next) {
    if (part->type != XML_TEXT_NODE && part->type != XML_CDATA_SECTION_NODE) continue;
    if (part->content != nullptr) value += chars(part->content);
    if (value.size() > longest + 64) return std::nullopt;
  }
  const auto first = value.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  std::string trimmed = value.substr(first, value.find_last_not_of(" \t\r\n") - first + 1);
  if (trimmed.size() > longest) return std::nullopt;
  return trimmed;
}

// The attribute's value; none beyond `longest` characters.
std::optional<std::string> attribute(const xmlNode* node, const char* name, const char* space, std::size_t longest) {
  XmlText text(space == nullptr ? xmlGetNoNsProp(node, reinterpret_cast<const xmlChar*>(name))
                                : xmlGetNsProp(node, reinterpret_cast<const xmlChar*>(name),
                                               reinterpret_cast<const xmlChar*>(space)));
  if (!text) return std::nullopt;
  std::string value = chars(text.get());
  if (value.size() > longest) return std::nullopt;
  return value;
}

std::optional<std::uint64_t> decimal(const std::string& text) {
  std::uint64_t value = 0;
  if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::string> base64(const std::string& text) {
  for (char c : text) {
    const bool allowed = g_ascii_isalnum(c) || c == '+' || c == '/' || c == '=';
    if (!allowed) return std::nullopt;
  }
  gsize size = 0;
  std::unique_ptr<guchar, decltype(&g_free)> bytes(g_base64_decode(text.c_str(), &size), &g_free);
  if (!bytes) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(bytes.get()), size);
}

// An https address with a host a name server could know.
bool isHttps(const std::string& address) {
  GUri* uri = g_uri_parse(address.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (uri == nullptr) return false;
  const char* host = g_uri_get_host(uri);
  const bool https = g_ascii_strcasecmp(g_uri_get_scheme(uri), "https") == 0 && host != nullptr && isHostName(host);
  g_uri_unref(uri);
  return https;
}

std::optional<UpdateItem> itemOf(const xmlNode* node) {
  const std::string space(feedNamespace);
  const xmlNode* enclosure = child(node, "enclosure", nullptr);
  if (enclosure == nullptr) return std::nullopt;
  UpdateItem item;
  auto build = textOf(child(node, "version", space.c_str()), longestVersion);
  const xmlNode* displayNode = child(node, "shortVersionString", space.c_str());
  auto display = textOf(displayNode, longestDisplayVersion);
  auto url = attribute(enclosure, "url", nullptr, longestAddress);
  auto length = attribute(enclosure, "length", nullptr, longestLength);
  auto signature = attribute(enclosure, "edSignature", space.c_str(), longestSignature);
  if (!build || !isBuildVersion(*build) || !url || !isHttps(*url) || !length || !signature) return std::nullopt;
  if (displayNode != nullptr && !display) return std::nullopt;
  const auto bytes = decimal(*length);
  const auto signatureBytes = base64(*signature);
  if (!bytes || *bytes == 0 || *bytes > largestArchive || !signatureBytes || signatureBytes->size() != signatureSize)
    return std::nullopt;
  item.buildVersion = *build;
  item.displayVersion = display && !display->empty() ? *display : *build;
  item.archiveUrl = *url;
  item.length = *bytes;
  item.signature = *signatureBytes;
  return item;
}

struct ContextFree {
  void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

// The parser stops at a document type declaration, before anything of it is read: a feed has no
// use for one, and its entities are what could make a small feed expand without end.
void refuseDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
  auto* parser = static_cast<xmlParserCtxt*>(context);
  if (parser->_private != nullptr) *static_cast<bool*>(parser->_private) = true;
  xmlStopParser(parser);
}

}  // namespace

void UpdateFeed::prepare() { xmlInitParser(); }

std::expected<UpdateFeed, std::string> UpdateFeed::parse(std::string_view text) {
  if (text.size() > largestFeed) return std::unexpected("the feed is larger than 1 MB");
  if (auto markup = checkFeedMarkup(text); !markup) return std::unexpected(markup.error());
  std::unique_ptr<xmlParserCtxt, ContextFree> parser(xmlNewParserCtxt());
  if (!parser || parser->sax == nullptr) return std::unexpected("no XML parser");
  bool declaresType = false;
  parser->_private = &declaresType;
  parser->sax->internalSubset = refuseDocumentType;
  // No network, no entity substitution, no DTD loading: the document is only what it says. It is
  // read as UTF-8 whatever it declares, as the markup check above read it.
  const int options =
      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA | XML_PARSE_IGNORE_ENC;
  std::unique_ptr<xmlDoc, DocumentFree> document(
      xmlCtxtReadMemory(parser.get(), text.data(), static_cast<int>(text.size()), "feed.xml", "UTF-8", options));
  if (declaresType || (document && (document->intSubset != nullptr || document->extSubset != nullptr)))
    return std::unexpected("the feed declares a document type");
  if (!document) return std::unexpected("the feed is not well-formed XML");
  const xmlNode* root = xmlDocGetRootElement(document.get());
  if (root == nullptr || !named(root, "rss", nullptr)) return std::unexpected("the feed is not an RSS document");
  const xmlNode* channel = child(root, "channel", nullptr);
  if (channel == nullptr) return std::unexpected("the feed has no channel");
  UpdateFeed feed;
  for (const xmlNode* node = channel->children; node != nullptr; node = node->next) {
    if (!named(node, "item", nullptr)) continue;
    if (auto item = itemOf(node))
      feed.items.push_back(std::move(*item));
    else
      ++feed.leftOut;
  }
  return feed;
}

std::optional<UpdateItem> newestAbove(const std::vector<UpdateItem>& items, std::string_view running,
                                      std::optional<std::string_view> skipped) {
  const bool runningKnown = isBuildVersion(running);
  std::optional<UpdateItem> newest;
  for (const UpdateItem& item : items) {
    if (!runningKnown || compareBuildVersions(item.buildVersion, running) <= 0) continue;
    // A skip leaves out only the version skipped: the feed is not signed, so a skip of a version
    // it made up (say 999999999.0) must not hide every real release after it.
    if (skipped && item.buildVersion == *skipped) continue;
    if (!newest || compareBuildVersions(item.buildVersion, newest->buildVersion) > 0) newest = item;
  }
  return newest;
}

}  // namespace velmora::updates
