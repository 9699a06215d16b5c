// Benchmark inputs, generated with fixed seeds so every run measures the same.
#pragma once

#include <string>
#include <vector>

namespace orvikal::bench {

inline constexpr unsigned kSeed = 20211222;

// 100 000 texts as boxes hold them: shown results and typed numbers.
const std::vector<std::string>& BoxTexts();
// 100 000 doubles over every binade, subnormals included.
const std::vector<double>& WholeRangeDoubles();

}  // namespace orvikal::bench
