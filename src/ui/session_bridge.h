// SPDX-License-Identifier: GPL-3.0-or-later
// SessionBridge: a SessionObserver that turns the session's events into Qt signals. The session calls it
// from worker threads; receivers that live on the GUI thread get the signals queued there, so labels and
// the list are only ever touched on the GUI thread.
#pragma once

#include <QObject>

#include "search/session_observer.h"

namespace musha {

class SessionBridge : public QObject, public SessionObserver {
    Q_OBJECT
public:
    using QObject::QObject;

    void sourceReported(std::uint64_t cycle, std::size_t source, int count) override;
    void listEmptied(std::uint64_t cycle) override;

signals:
    void reported(quint64 cycle, int source, int count);  // `source`: its place in the catalog
    void emptied(quint64 cycle);
};

}  // namespace musha
