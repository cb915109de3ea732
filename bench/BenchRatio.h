#pragma once
// Benchmarks come in groups named "Group/baseline" and "Group/<variant>". After the run the
// main prints each variant's time as a ratio of its group's baseline, beside the goal that
// RegisterGoal gave ("at most 2 x"), so a figure is always judged against the same run.
#include <string>

namespace quorix::bench {

// Goal for the variant named `name` ("Load/quorix"): its time / the baseline's <= maxRatio.
// A goal of 0 with an absolute limit says "under `maxNanoseconds` per iteration".
void RegisterGoal(const std::string& name, double maxRatio, double maxNanoseconds = 0);

} // namespace quorix::bench
