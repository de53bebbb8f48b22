#pragma once

#include "shell/nests/Nests.hpp"
#include "shell/privacy/SiteDataNests.hpp"

namespace velmora::run {

// The application's Nest list as the site data model reads it.
class NestsForSiteData final : public privacy::SiteDataNests {
 public:
  explicit NestsForSiteData(const nests::Nests& nests) : nests_(nests) {}
  const std::vector<Nest>& nestList() const override { return nests_.list(); }
  bool nestsEditable() const override { return nests_.isEditable(); }

 private:
  const nests::Nests& nests_;
};

}  // namespace velmora::run
