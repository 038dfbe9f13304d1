#pragma once

// A labeling run in progress: what the worker thread works with, owned by the tab until the
// run ends.

#include "labeler/labeling_run.h"
#include "labeler/ui/labeler_tab.h"

namespace velmora {

struct LabelerTab::Job {
  Job(LabelingOptions options, bool overwrite_all)
      : decider(overwrite_all), run(std::move(options), decider) {}

  OverwriteAllRule decider;
  LabelingRun run;
  LabelingSummary summary;
};

}  // namespace velmora
