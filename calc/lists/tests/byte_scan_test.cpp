#include "calc/lists/byte_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>

namespace orvikal {
namespace {

// Every start and end within texts of the bytes around the low ones (tabs
// and other low bytes that stop nothing, the stops, 13 and 14 either side,
// bytes above 127), against a plain search.
TEST(FindLowByte, FindsTheFirstStopWhereverItLies)
{
    // The stops come last, so that some texts hold none.
    const char bytes[] = {'\t',   '\x0b', '\x0c', '\x0e', '\x01', '\x7f', '\x80', '\x8d',
                          '\xff', 'a',    '1',    ',',    ' ',    '\r',   '\n',   '\0'};
    const auto isStop = [](char c) { return c == '\r' || c == '\n' || c == '\0'; };
    std::mt19937_64 random(14);
    for (int text = 0; text < 2000; ++text) {
        std::string s(random() % 40, 'x');
        const std::size_t kinds = 1 + random() % std::size(bytes);
        for (char& c : s) {
            c = random() % 3 == 0 ? bytes[random() % kinds] : 'x';
        }
        const char* const begin = s.data();
        for (std::size_t from = 0; from <= s.size(); ++from) {
            for (std::size_t to = from; to <= s.size(); ++to) {
                const char* const expected = std::find_if(begin + from, begin + to, isStop);
                ASSERT_EQ(FindLowByte(begin + from, begin + to, isStop) - begin, expected - begin)
                    << "text " << text << " from " << from << " to " << to;
            }
        }
    }
}

}  // namespace
}  // namespace orvikal
