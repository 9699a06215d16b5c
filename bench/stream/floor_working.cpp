// The floor for the calculator's own arithmetic over a point-mass file on N
// threads: the file mapped, cut into N pieces at line feeds, each piece's
// lines read with std::from_chars and added up on its own thread, the
// products in x87 extended precision and each running sum stored as a
// double, as the calculator does; the threads' sums (each on a cache line of
// its own) are added at the end. Prints the centre of mass, or with
// --torque the sum of a torque file's first numbers.
//   floor_working [--torque] THREADS FILE
#include "floor_line.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kCacheLine = 64;

struct alignas(kCacheLine) Sums {
    double m = 0;
    double x = 0;
    double y = 0;
    double z = 0;
};

void Store(double& sum, long double value)
{
    sum = static_cast<double>(value);
}

void AddTorques(const char* p, const char* end, Sums& sums)
{
    while (p < end) {
        const auto* lineEnd = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (lineEnd == nullptr) {
            lineEnd = end;
        }
        double torque = 0;
        std::from_chars(p, lineEnd, torque);
        Store(sums.m, static_cast<long double>(torque) + sums.m);
        p = lineEnd + 1;
    }
}

void AddLines(const char* p, const char* end, Sums& sums)
{
    while (p < end) {
        const auto* lineEnd = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (lineEnd == nullptr) {
            lineEnd = end;
        }
        double numbers[floor_line::kNumbers];
        floor_line::ReadNumbers(p, lineEnd, numbers);
        const double m = numbers[3];
        Store(sums.m, static_cast<long double>(m) + sums.m);
        Store(sums.x, static_cast<long double>(m) * numbers[0] + sums.x);
        Store(sums.y, static_cast<long double>(m) * numbers[1] + sums.y);
        Store(sums.z, static_cast<long double>(m) * numbers[2] + sums.z);
        p = lineEnd + 1;
    }
}

// The start of the line at or after `at`.
const char* LineStart(const char* begin, const char* end, std::size_t at)
{
    const char* p = begin + at;
    if (p == begin || p >= end) {
        return p >= end ? end : p;
    }
    const auto* lf = static_cast<const char*>(std::memchr(p - 1, '\n', static_cast<std::size_t>(end - p + 1)));
    return lf == nullptr ? end : lf + 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool torques = argc == 4 && std::strcmp(argv[1], "--torque") == 0;
    if (argc != 3 && !torques) {
        std::fputs("usage: floor_working [--torque] THREADS FILE\n", stderr);
        return 2;
    }
    argv += torques ? 1 : 0;
    const int threads = std::max(1, std::atoi(argv[1]));
    const int fd = ::open(argv[2], O_RDONLY);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    void* mapped = size == 0 ? nullptr : ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED) {
        std::perror("mmap");
        return 1;
    }
    const char* const begin = static_cast<const char*>(mapped);
    const char* const end = begin + size;
    std::vector<Sums> sums(static_cast<std::size_t>(threads));
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i) {
        const char* from = LineStart(begin, end, size / threads * i);
        const char* to = i + 1 == threads ? end : LineStart(begin, end, size / threads * (i + 1));
        workers.emplace_back([from, to, &sums, i, torques] {
            (torques ? AddTorques : AddLines)(from, to, sums[static_cast<std::size_t>(i)]);
        });
    }
    Sums total;
    for (int i = 0; i < threads; ++i) {
        workers[static_cast<std::size_t>(i)].join();
        const Sums& s = sums[static_cast<std::size_t>(i)];
        total.m += s.m;
        total.x += s.x;
        total.y += s.y;
        total.z += s.z;
    }
    if (torques) {
        std::printf("%.15g\n", total.m);
    } else {
        std::printf("%.15g %.15g %.15g %.15g\n", total.m, total.x / total.m, total.y / total.m, total.z / total.m);
    }
    return 0;
}
