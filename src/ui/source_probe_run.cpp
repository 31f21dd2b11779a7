// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/source_probe_run.h"

#include <QMetaObject>

namespace musha {

SourceProbeRun::~SourceProbeRun() {
    // Joined here, before this object stops being one: the worker hands its results to it until it ends.
    worker_.request_stop();
    if (worker_.joinable()) worker_.join();
}

void SourceProbeRun::start(SiteConfig config, std::vector<std::size_t> places, std::string keywordUtf8) {
    const std::uint64_t run = ++run_;
    running_ = true;
    auto tested = std::make_shared<const SiteConfig>(std::move(config));
    // Assigning stops the earlier worker and waits for it; its results are dropped, being of an older run.
    worker_ = std::jthread([this, run, tested, places = std::move(places),
                            keyword = std::move(keywordUtf8)](std::stop_token stop) {
        probeSources(*tested, places, keyword, stop, [&](const SourceProbe& probe) {
            const QString id = QString::fromStdString(tested->sources.at(probe.place).id());
            QMetaObject::invokeMethod(
                this, [this, run, id, probe] { if (run == run_) emit probed(id, probe); }, Qt::QueuedConnection);
        });
        QMetaObject::invokeMethod(
            this,
            [this, run] {
                if (run != run_) return;
                running_ = false;
                emit finished();
            },
            Qt::QueuedConnection);
    });
}

void SourceProbeRun::stop() { worker_.request_stop(); }

}  // namespace musha
