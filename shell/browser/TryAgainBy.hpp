#pragma once

namespace velmora::browser {

// How a failed load is tried again. A load that sent a form's data, or a reload that may have, is
// tried again by reloading the page, which asks before the form is sent again: loading its address
// would send a plain request the user never made, without the form's data.
enum class TryAgainBy { loadingTheAddress, reloadingThePage };

}  // namespace velmora::browser
