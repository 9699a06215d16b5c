// How the floors read a point-mass line: four numbers with std::from_chars,
// each after the comma that ends the one before; those a short line lacks
// stay 0.
#pragma once

#include <charconv>

namespace floor_line {

constexpr int kNumbers = 4;

inline void ReadNumbers(const char* p, const char* lineEnd, double (&numbers)[kNumbers])
{
    for (double& number : numbers) {
        number = 0;
    }
    for (double& number : numbers) {
        p = std::from_chars(p, lineEnd, number).ptr + 1;  // past the comma
        if (p >= lineEnd) {
            break;
        }
    }
}

}  // namespace floor_line
