// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/local_date.h"

#include <QDateTime>

namespace musha {

// Turns Unix seconds into this machine's local time as "yyyy-MM-dd HH:mm", through QDateTime.
QString localDateText(std::int64_t unixSeconds) {
    return QDateTime::fromSecsSinceEpoch(unixSeconds).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

}  // namespace musha
