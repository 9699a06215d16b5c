// Benchmark inputs, generated with fixed seeds so every run measures the same.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace orvikal::bench {

inline constexpr unsigned kSeed = 20211222;
inline constexpr std::size_t kMillion = 1'000'000;

// 100 000 texts as boxes hold them: shown results and typed numbers.
const std::vector<std::string>& BoxTexts();
// 100 000 doubles over every binade, subnormals included.
const std::vector<double>& WholeRangeDoubles();
// Measured points as a workshop writes them: x,y,z,mass with six decimals,
// about 40 bytes a line, CR LF line ends.
const std::string& PointMassText(std::size_t lines);
// Torques, one with six decimals a line.
const std::string& TorqueText(std::size_t lines);

}  // namespace orvikal::bench
