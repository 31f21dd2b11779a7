// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/task_runner.h"

namespace musha {

TaskRunner::~TaskRunner() = default;  // each jthread joins

void TaskRunner::reapFinished() {
    tasks_.remove_if([](const Task& task) { return task.finished->load(); });
}

}  // namespace musha
