// Calendar conversions over the C library's local time.
#include "engine/core/DateTime.h"

#include <cstring>

namespace velmara {

bool toLocalTime(int64_t time, std::tm* fields)
{
    // The fields are zeroed both before and after a failure, so a caller sees zeros whenever the
    // result is false.
    std::memset(fields, 0, sizeof(*fields));
    const std::time_t t = static_cast<std::time_t>(time);
    // The round trip through time_t rejects a time that time_t cannot hold. localtime_r writes
    // into the caller's struct rather than a shared one.
    if (static_cast<int64_t>(t) != time || !localtime_r(&t, fields)) {
        std::memset(fields, 0, sizeof(*fields));
        return false;
    }
    return true;
}

int64_t makeTime(std::tm* fields)
{
    return static_cast<int64_t>(std::mktime(fields));
}

DateTime timeToDateTime(int64_t time)
{
    DateTime dateTime{};
    std::tm fields;
    if (!toLocalTime(time, &fields))
        return dateTime;
    // tm counts years from 1900 and months from 0: tm_year 113 and tm_mon 0 give 2013 and 1.
    dateTime.year = static_cast<uint16_t>(fields.tm_year + 1900);
    dateTime.month = static_cast<uint8_t>(fields.tm_mon + 1);
    dateTime.dayOfWeek = static_cast<uint8_t>(fields.tm_wday);
    dateTime.day = static_cast<uint8_t>(fields.tm_mday);
    dateTime.hour = static_cast<uint8_t>(fields.tm_hour);
    dateTime.minute = static_cast<uint8_t>(fields.tm_min);
    dateTime.second = static_cast<uint8_t>(fields.tm_sec);
    return dateTime;
}

int64_t dateTimeToTime(const DateTime& dateTime)
{
    std::tm fields{};
    fields.tm_year = dateTime.year - 1900;
    fields.tm_mon = dateTime.month - 1;
    // mktime ignores tm_wday, so dayOfWeek has no effect on the result.
    fields.tm_wday = dateTime.dayOfWeek;
    fields.tm_mday = dateTime.day;
    fields.tm_hour = dateTime.hour;
    fields.tm_min = dateTime.minute;
    fields.tm_sec = dateTime.second;
    // With -1, mktime decides daylight saving itself. It also normalises out-of-range fields, so
    // day 32 of January becomes 1 February.
    fields.tm_isdst = -1;
    return makeTime(&fields);
}

} // namespace velmara
