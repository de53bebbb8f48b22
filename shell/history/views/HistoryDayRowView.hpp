#pragma once

#include "shell/history/views/HistoryLayout.hpp"
#include "shell/kit/TableHeadingRowView.hpp"

namespace velmora::history {

// A day's heading on the history page: the day's name in capitals over that day's visits.
class HistoryDayRowView : public kit::TableHeadingRowView {
 public:
  HistoryDayRowView() : kit::TableHeadingRowView("history.day", dayLabelFrame) {}
};

}  // namespace velmora::history
