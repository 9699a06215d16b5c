// Any byte string in a box: either a conversion error, or a value whose shown
// text reads back to the same shown text.
#include "calc/number/errors.h"
#include "calc/number/number_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void Fail(const char* what, std::string_view text)
{
    std::fprintf(stderr, "%s: [%.*s]\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace orvikal;
    // The first byte picks the separator, so both settings are explored.
    if (size == 0) {
        return 0;
    }
    SetDecimalSeparator((data[0] & 1) != 0 ? ',' : '.');
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    Working value = 0;
    try {
        value = ParseQuantity(text);
    } catch (const EConvertError& error) {
        const std::string expected = "'" + std::string(text) + "' is not a valid floating point value";
        if (error.Message() != expected) {
            Fail("conversion message does not quote the text", text);
        }
        return 0;
    }
    if (!IsFinite(value)) {
        Fail("a parsed value must be finite", text);
    }
    double stored = 0;
    try {
        StoreQuantity(stored, value);
    } catch (const EOverflow&) {
        return 0;
    }
    const std::string shown = FormatQuantity(stored);
    double again = 0;
    try {
        StoreQuantity(again, ParseQuantity(shown));
    } catch (const EOverflow&) {
        // Fifteen digits of the very largest doubles round past the range.
        if (std::fabs(stored) <= 1.797693134862315e308) {
            Fail("shown text overflows on reading back", shown);
        }
        return 0;
    } catch (const EConvertError&) {
        Fail("shown text does not read back", shown);
    }
    if (FormatQuantity(again) != shown) {
        Fail("shown text changes on reading back", shown);
    }
    return 0;
}
