// Writes a point-mass file of N lines to standard output, as a workshop
// exports its measured points: x,y,z,mass with six decimals, CR LF.
//   make_points N > FILE
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

// The fixed seed makes runs with one standard library repeatable: a smaller N gives the opening
// lines of a larger one.
constexpr std::uint64_t kSeed = 20211222;
constexpr double kMaxCoordinate = 99.0;
// Above zero even at six decimals (0.001000), so the summed mass can be divided by.
constexpr double kMinMass = 0.001;
constexpr double kMaxMass = 99.0;
constexpr int kDecimals = 6;
constexpr std::size_t kFlushBytes = std::size_t{1} << 20;

void AppendFixed(std::string& out, double value)
{
    // The longest text here is "-99.000000", 10 characters, so the conversion has room; to_chars
    // writes no terminating zero, hence the append up to result.ptr.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, kDecimals);
    out.append(buffer, result.ptr);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: make_points LINES > FILE\n", stderr);
        return 2;
    }
    const long long lines = std::atoll(argv[1]);
    std::mt19937_64 rng(kSeed);
    std::uniform_real_distribution<double> coordinate(-kMaxCoordinate, kMaxCoordinate);
    std::uniform_real_distribution<double> mass(kMinMass, kMaxMass);
    std::string out;
    // A line takes at most 3 * 11 + 9 + 2 = 44 bytes and the size is checked after each, so the
    // spare 256 prevent a reallocation.
    out.reserve(kFlushBytes + 256);
    for (long long i = 0; i < lines; ++i) {
        for (int j = 0; j < 3; ++j) {
            AppendFixed(out, coordinate(rng));
            out += ',';
        }
        AppendFixed(out, mass(rng));
        out += "\r\n";
        if (out.size() >= kFlushBytes) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    // Writes the remainder below one block; the stream's error flag stays set, so a failed write
    // in the loop also counts here.
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::ferror(stdout) != 0 ? 1 : 0;
}
