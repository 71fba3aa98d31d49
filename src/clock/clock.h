#pragma once

#include <ctime>

// Writes "现在的时间是:" and the local date and time now, without a line break.
void tim();
// The same for a given broken-down time.
void write_time(const std::tm& when);
