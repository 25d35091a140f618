#pragma once

// Runs a controller's account-server job once on Qt's global thread pool. The caller keeps
// no handle: a job is never cancelled, waited for or ordered. Nothing a job throws leaves
// it: the failure is logged under the job's name and onThrow runs instead, so a job that
// reports a result reports its failure result then, exactly once.

#include <functional>

void RunPoolJob(const char* name, std::function<void()> job, std::function<void()> onThrow = {});
