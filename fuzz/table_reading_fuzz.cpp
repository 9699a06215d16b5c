#include "calc/lists/table_reading.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const orvikal::TableGuess guess = orvikal::GuessTable(text, orvikal::ListPattern::PointMass);
    (void)orvikal::ReadTable(text, orvikal::ListPattern::PointMass, guess.choices);
    return 0;
}
