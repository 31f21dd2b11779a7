// TaskRunner: runs blocking work (a network request) on a thread of its own and hands the result back on
// the GUI thread, to a receiver that may be gone by then (the result is then dropped).
//
//   tasks.run(window, [seed, config] { return fetchThunderAddress(seed, config); },
//             [window](Text address) { window->copied(address); });
//
// The runner must outlive its threads' results: it lives as long as the program (beside the session) and
// joins every thread when destroyed.
#pragma once

#include <atomic>
#include <list>
#include <memory>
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

    template <typename Work, typename Done>
    void run(QObject* receiver, Work work, Done done) {
        reapFinished();
        auto finished = std::make_shared<std::atomic<bool>>(false);
        QPointer<QObject> target(receiver);
        tasks_.push_back({std::jthread([this, target, finished, work = std::move(work), done = std::move(done)] {
                              auto result = work();
                              // Delivered through the runner, which outlives the task, on its (GUI) thread.
                              QMetaObject::invokeMethod(
                                  this,
                                  [target, done, result = std::move(result)] {
                                      if (target) done(result);
                                  },
                                  Qt::QueuedConnection);
                              finished->store(true);
                          }),
                          finished});
    }

private:
    struct Task {
        std::jthread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    void reapFinished();

    std::list<Task> tasks_;  // touched by the GUI thread only
};

}  // namespace musha
