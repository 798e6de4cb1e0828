/*
 * Adds bytes onto the caller's 16-bit sums; from zero, 257 rows of 255 fit.
 */
#include "vision/value_sums.h"

__attribute__((target_clones("avx2", "default"))) void
add_values(const uchar *__restrict values, uint16_t *__restrict sums, int count) {
    for (int i = 0; i < count; ++i) {
        sums[i] += values[i];
    }
}
