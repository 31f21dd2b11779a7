// SPDX-License-Identifier: GPL-3.0-or-later
// SourceProbeRun: a test of some sources (probeSources, source_probe.h) on a thread of its own, each
// result handed to the GUI thread as it comes, and a stop that ends the test at once.
//
//   SourceProbeRun run;
//   connect(&run, &SourceProbeRun::probed, ...);    // (id, probe), on the GUI thread, one per source
//   connect(&run, &SourceProbeRun::finished, ...);  // after the last
//   run.start(config, {0, 7}, "ubuntu");
//   run.stop();                                      // the sources not yet ended end as Stopped
//
// Its destructor stops the test and waits for its thread: probeSources ends every request as soon as it
// is asked to stop, so the wait is short.
#pragma once

#include <cstddef>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include <QObject>
#include <QString>

#include "config/site_config.h"
#include "search/source_probe.h"

namespace musha {

class SourceProbeRun : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SourceProbeRun() override;

    // Tests the sources at `places` of `config` for `keywordUtf8`; a test already running is stopped first
    // (its results still arrive, as Stopped).
    void start(SiteConfig config, std::vector<std::size_t> places, std::string keywordUtf8);
    void stop();
    bool running() const { return running_; }

signals:
    // `id` is the source's id in the configuration tested.
    void probed(const QString& id, const musha::SourceProbe& probe);
    void finished();

private:
    std::jthread worker_;
    std::uint64_t run_ = 0;  // the newest run: a stopped run's finish does not end a newer one
    bool running_ = false;
};

}  // namespace musha
