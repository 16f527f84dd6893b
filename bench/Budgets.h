// Budgets: the time a benchmark must stay under, per iteration. `zrv_bench --budgets` runs
// every budgeted benchmark and fails when one is over its budget by more than the margin that
// a shared, noisy machine needs.
#pragma once

#include <string>

namespace bench {

void set_budget(const std::string& benchmark, double nanoseconds);

}  // namespace bench
