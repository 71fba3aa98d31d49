/*
 * Prints a broken-down time as one line of unpadded numbers, by default the current local time.
 */
#include "clock/clock.h"

#include "console/console.h"

void write_time(const std::tm& when)
{
    // tm_year counts from 1900 and tm_mon from 0; five past nine shows as 9:5:0.
    write("现在的时间是:%d/%d/%d %d:%d:%d", {when.tm_year + 1900, when.tm_mon + 1, when.tm_mday, when.tm_hour,
                                           when.tm_min, when.tm_sec});
}

void tim() { write_time(local_time_now()); }
