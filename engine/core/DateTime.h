// The calendar record and its conversion to and from calendar time.
#pragma once

#include <cstdint>
#include <ctime>

namespace velmara {

// A moment in local time, 8 bytes.
struct DateTime {
    uint16_t year;      // full year, e.g. 2013
    uint8_t month;      // 1 to 12
    uint8_t dayOfWeek;  // 0 Sunday to 6 Saturday
    uint8_t day;        // 1 to 31
    uint8_t hour;       // 0 to 23
    uint8_t minute;     // 0 to 59
    uint8_t second;     // 0 to 59, 60 for a leap second
};
static_assert(sizeof(DateTime) == 8);

// The local broken-down time of a calendar time; false (fields zero) when
// the time has no local form.
bool toLocalTime(int64_t time, std::tm* fields);
// The calendar time of local broken-down fields; daylight saving is decided
// by the conversion. -1 when the fields name no representable time.
int64_t makeTime(std::tm* fields);

// A record of zeros when the time cannot be converted.
DateTime timeToDateTime(int64_t time);
int64_t dateTimeToTime(const DateTime& dateTime);

} // namespace velmara
