// The zone the C library's local time follows, named the way the platform's
// time-zone services name zones, so that a zone's name and the local time
// always describe the same zone.
#pragma once

#include <ctime>
#include <string>

namespace local_zone {

// localZoneID answers the identifier of the zone that localtime() uses at the
// instant `now`:
//   - TZ unset, empty or naming a zone file (":" optional; a relative name
//     lies under TZDIR, by default /usr/share/zoneinfo): the file the C
//     library reads (/etc/localtime when TZ is unset, "Universal" when it is
//     empty), named by its place under a zoneinfo directory, symbolic links
//     followed ("Asia/Tokyo" for /usr/share/zoneinfo/posix/Asia/Tokyo);
//   - otherwise, or when no zone is known by that name: the offset local time
//     has from UTC at `now`, as a custom identifier ("GMT+05:30" for
//     TZ='<+0530>-5:30', "GMT+00:00" for TZ=UTC0).
// Empty when not even the offset can be had.
std::string localZoneID(std::time_t now);

}  // namespace local_zone
