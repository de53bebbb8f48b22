#pragma once

#include "shell/kit/TableHeadingRowView.hpp"
#include "shell/privacy/views/SiteDataLayout.hpp"

namespace velmora::privacy {

// A login group's heading in the site data sheet ("Shared: …" or the Nest's name) in capitals over
// the group's sites.
class SiteDataHeadingRowView : public kit::TableHeadingRowView {
 public:
  SiteDataHeadingRowView() : kit::TableHeadingRowView("siteData.heading", siteDataHeadingLabelFrame) {}
};

}  // namespace velmora::privacy
