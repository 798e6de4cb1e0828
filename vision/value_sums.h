#pragma once

#include <opencv2/core.hpp>

#include <cstdint>

// sums[i] += values[i] for `count` values: rows of 8-bit pixels added up in 16-bit lanes, as
// the small pictures' block means need.
void add_values(const uchar *values, uint16_t *sums, int count);
