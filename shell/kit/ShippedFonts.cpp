/*
 * Adds a folder of fonts to fontconfig's current configuration as application fonts, then tells
 * Pango's default font map that the configuration changed. The answer is the application font
 * count afterwards less the count before.
 */
#include "shell/kit/ShippedFonts.hpp"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include "shell/base/Log.hpp"

namespace velmora::kit {

int registerShippedFonts(const std::filesystem::path& folder) {
  FcConfig* config = FcConfigGetCurrent();
  const auto countFonts = [config] {
    FcFontSet* set = FcConfigGetFonts(config, FcSetApplication);
    // A null set counts as 0, so the difference below also works when no application font was
    // there before.
    return set == nullptr ? 0 : set->nfont;
  };
  const int before = countFonts();
  std::error_code error;
  // With the error_code overload a missing or unreadable folder answers false instead of throwing,
  // and the function returns 0.
  if (!std::filesystem::is_directory(folder, error) ||
      FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(folder.c_str())) == FcFalse) {
    log::app.error("fonts: could not add the shipped fonts from {}", folder.string());
    return 0;
  }
  // A font map made before the fonts were added would not see them until told.
  PangoFontMap* fontMap = pango_cairo_font_map_get_default();
  if (PANGO_IS_FC_FONT_MAP(fontMap)) pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(fontMap));
  const int added = countFonts() - before;
  log::app.info("fonts: added {} shipped font files", added);
  return added;
}

}  // namespace velmora::kit
