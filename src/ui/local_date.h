// SPDX-License-Identifier: GPL-3.0-or-later
// A hit's date as people read it: in this machine's time zone, to the minute.
//
//   localDateText(1700000000)  // "2023-11-15 06:13" where the clock runs at UTC+8, "2023-11-14 22:13" at UTC
#pragma once

#include <cstdint>

#include <QString>

namespace musha {

// "yyyy-MM-dd HH:mm" of Unix seconds `unixSeconds`, in local time.
QString localDateText(std::int64_t unixSeconds);

}  // namespace musha
