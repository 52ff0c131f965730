#pragma once

#include <string>
#include <vector>

#include "previews/DST_PreviewArray.h"
#include "previews/WorkItem.h"

// Writes the custom icons of a list of previews, one after the other, on a pool worker.
class Icon_Setter : public WorkItem {
 public:
  explicit Icon_Setter(rt::Ref<DST_PreviewArray> list) : DA(std::move(list)) {}

  void InitializeItem() override {}
  // Tells, in one alert from the event loop, which designs got no icon.
  void WorkCompleted() override;
  // Counts itself in the icon writers while it runs; a failing icon ends the work and the
  // exception passes on.
  void DoWork() override;

  rt::Ref<DST_PreviewArray> DA;

 private:
  void WayYield();

  // The designs that got no icon, by path.
  std::vector<std::string> noIcon_;
};
