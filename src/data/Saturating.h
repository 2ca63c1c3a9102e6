#pragma once

#include <climits>

namespace nc {

// Whole-number sums and products that stop at the ends of int instead of
// wrapping round. Saved values come from a file anyone can edit: a cash total
// at the limit plus a win must stay at the limit, not turn negative.
inline int saturatingAdd(int a, int b) {
    int sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? INT_MAX : INT_MIN;
}

inline int saturatingMul(int a, int b) {
    int product = 0;
    if (!__builtin_mul_overflow(a, b, &product)) return product;
    return (a < 0) == (b < 0) ? INT_MAX : INT_MIN;
}

} // namespace nc
