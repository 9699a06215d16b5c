#include "bench_inputs.h"

#include "calc/number_text.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

namespace orvikal::bench {

namespace {
constexpr std::size_t kBoxTexts = 100'000;
}

const std::vector<double>& WholeRangeDoubles()
{
    static const std::vector<double> values = [] {
        std::mt19937_64 rng(kSeed);
        std::vector<double> out;
        out.reserve(kBoxTexts);
        while (out.size() < kBoxTexts) {
            const double v = std::bit_cast<double>(rng());
            if (std::isfinite(v)) {
                out.push_back(v);
            }
        }
        return out;
    }();
    return values;
}

const std::vector<std::string>& BoxTexts()
{
    static const std::vector<std::string> texts = [] {
        std::mt19937_64 rng(kSeed + 1);
        std::uniform_real_distribution<double> everyday(-1000.0, 1000.0);
        std::vector<std::string> out;
        out.reserve(kBoxTexts);
        const auto& doubles = WholeRangeDoubles();
        for (std::size_t i = 0; i < kBoxTexts; ++i) {
            // Half shown results over the whole range, half everyday values.
            out.push_back(FormatQuantity(i % 2 == 0 ? doubles[i] : everyday(rng)));
        }
        return out;
    }();
    return texts;
}

}  // namespace orvikal::bench
