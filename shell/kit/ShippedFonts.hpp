#pragma once

#include <filesystem>

namespace velmora::kit {

// Makes the typefaces that ship with the program (the font files under `folder` and its subfolders)
// known to fontconfig for this process only, so the type styles look the same on every machine
// whether or not the user installed them. Call it before the first text is measured: the kit
// remembers which families exist. Answers how many font files were added; 0 when the folder is
// missing or unreadable (the styles then fall back as they would without the files).
int registerShippedFonts(const std::filesystem::path& folder);

}  // namespace velmora::kit
