// The floor for reading a point-mass file: read it in blocks, cut each line
// at its line feed, read its four numbers with std::from_chars and add up the
// mass and the three weighted sums in doubles. Prints the centre of mass.
//   floor_points FILE
#include "floor_line.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;

struct Sums {
    double m = 0;
    double x = 0;
    double y = 0;
    double z = 0;
};

// Adds the whole lines of [p, end) and gives where the unfinished one starts.
const char* AddLines(const char* p, const char* end, Sums& sums)
{
    for (;;) {
        const auto* lineEnd = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (lineEnd == nullptr) {
            return p;
        }
        double numbers[floor_line::kNumbers];
        floor_line::ReadNumbers(p, lineEnd, numbers);
        sums.m += numbers[3];
        sums.x += numbers[3] * numbers[0];
        sums.y += numbers[3] * numbers[1];
        sums.z += numbers[3] * numbers[2];
        p = lineEnd + 1;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: floor_points FILE\n", stderr);
        return 2;
    }
    const int fd = ::open(argv[1], O_RDONLY);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::vector<char> buffer(2 * kBlock);
    std::size_t kept = 0;
    Sums sums;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data() + kept, kBlock);
        if (got <= 0) {
            break;
        }
        const char* const end = buffer.data() + kept + got;
        const char* const rest = AddLines(buffer.data(), end, sums);
        kept = static_cast<std::size_t>(end - rest);
        std::memmove(buffer.data(), rest, kept);
    }
    ::close(fd);
    std::printf("%.15g %.15g %.15g %.15g\n", sums.m, sums.x / sums.m, sums.y / sums.m, sums.z / sums.m);
    return 0;
}
