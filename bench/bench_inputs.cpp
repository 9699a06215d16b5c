/*
 * Builds the benchmark inputs on first use and keeps them in function-local statics, so a driver
 * that takes its reference before the timed loop does not time the generation. The box texts take
 * half their values from the whole-range doubles, while the two list builders keep one text per
 * line count.
 */
#include "bench_inputs.h"

#include "calc/number/number_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>

namespace orvikal::bench {

namespace {

constexpr std::size_t kBoxTexts = 100'000;

void AppendFixed(std::string& out, double value)
{
    char buffer[32];
    // Fixed notation needs room for every integer digit. The callers stay within 5000 in
    // magnitude, so the longest text, such as -4999.123456, takes 12 of the 32 characters.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    out.append(buffer, result.ptr);
}

}  // namespace

const std::vector<double>& WholeRangeDoubles()
{
    static const std::vector<double> values = [] {
        std::mt19937_64 rng(kSeed);
        std::vector<double> out;
        out.reserve(kBoxTexts);
        while (out.size() < kBoxTexts) {
            // Random bits rather than a uniform distribution, which would almost never give a
            // small magnitude. About one draw in 2048 has the exponent of an infinity or NaN and
            // is drawn again.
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

const std::string& PointMassText(std::size_t lines)
{
    static std::map<std::size_t, std::string> cache;
    // Map nodes do not move, so a reference handed out for one size stays valid when another size
    // is added.
    std::string& text = cache[lines];
    if (text.empty()) {
        std::mt19937_64 rng(kSeed + lines);
        std::uniform_real_distribution<double> coordinate(-999.0, 999.0);
        std::uniform_real_distribution<double> mass(0.001, 99.0);
        text.reserve(lines * 44);
        for (std::size_t i = 0; i < lines; ++i) {
            AppendFixed(text, coordinate(rng));
            text += ',';
            AppendFixed(text, coordinate(rng));
            text += ',';
            AppendFixed(text, coordinate(rng));
            text += ',';
            AppendFixed(text, mass(rng));
            text += "\r\n";
        }
    }
    return text;
}

const std::string& TorqueText(std::size_t lines)
{
    static std::map<std::size_t, std::string> cache;
    std::string& text = cache[lines];
    if (text.empty()) {
        std::mt19937_64 rng(kSeed + 7 + lines);
        std::uniform_real_distribution<double> torque(-5000.0, 5000.0);
        // The longest line, such as -4999.123456 with CR LF, is 14 bytes, so the text does not
        // reallocate while it grows.
        text.reserve(lines * 14);
        for (std::size_t i = 0; i < lines; ++i) {
            AppendFixed(text, torque(rng));
            text += "\r\n";
        }
    }
    return text;
}

}  // namespace orvikal::bench
