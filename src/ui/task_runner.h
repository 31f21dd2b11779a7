// SPDX-License-Identifier: GPL-3.0-or-later
// TaskRunner: runs blocking work (a network request) on a thread of its own and hands the result back on
// the GUI thread, to a receiver that may be gone by then (the result is then dropped).
//
//   tasks.run(window,
//             [seed, config, limits](std::stop_token stop) {
//                 return fetchThunderAddress(seed, config, withStop(limits, stop));
//             },
//             [window](Text address) { window->copied(address); });
//   tasks.runLatest("thunder", window, ...);   // asks the earlier "thunder" task to stop first
//
// The work gets a stop token, asked to stop when a newer task of its lane starts and when the runner goes;
// a task asked to stop delivers nothing, since what it brings is no longer wanted (or was cut short).
// Finished threads are joined at the next run, so the runner holds the running tasks and no more.
//
// The runner must outlive its threads' results: it lives as long as the program (beside the session) and
// stops and joins every thread when destroyed.
#pragma once

#include <atomic>
#include <list>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>

#include <QMetaObject>
#include <QObject>
#include <QPointer>

namespace musha {

class TaskRunner : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~TaskRunner() override;

    // `work(std::stop_token)` on a thread of its own, then `done(result)` on this runner's thread.
    template <typename Work, typename Done>
    void run(QObject* receiver, Work work, Done done) {
        runIn({}, receiver, std::move(work), std::move(done));
    }

    // The same, after asking every earlier task of `lane` to stop: only the newest of a lane is wanted.
    template <typename Work, typename Done>
    void runLatest(std::string_view lane, QObject* receiver, Work work, Done done) {
        for (Task& task : tasks_)
            if (task.lane == lane) task.thread.request_stop();
        runIn(std::string(lane), receiver, std::move(work), std::move(done));
    }

    // The tasks whose result has not yet been delivered or dropped.
    int pending() const { return pending_; }

private:
    struct Task {
        std::string lane;
        std::jthread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    template <typename Work, typename Done>
    void runIn(std::string lane, QObject* receiver, Work work, Done done) {
        reapFinished();
        auto finished = std::make_shared<std::atomic<bool>>(false);
        QPointer<QObject> target(receiver);
        ++pending_;
        tasks_.push_back({std::move(lane),
                          std::jthread([this, target, finished, work = std::move(work),
                                        done = std::move(done)](std::stop_token stop) {
                              auto result = work(stop);
                              // Delivered through the runner, which outlives the task, on its (GUI) thread.
                              QMetaObject::invokeMethod(
                                  this,
                                  [this, target, stop, done, result = std::move(result)] {
                                      --pending_;
                                      if (target && !stop.stop_requested()) done(result);
                                  },
                                  Qt::QueuedConnection);
                              finished->store(true);
                          }),
                          finished});
    }

    void reapFinished();

    std::list<Task> tasks_;  // touched by the GUI thread only
    int pending_ = 0;        // likewise
};

}  // namespace musha
