#include "calc/files/file_mapping.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <atomic>
#include <cstdint>

namespace orvikal {

namespace {

// The mappings the handler knows, each a range of addresses; a few, as the
// command line reads one file at a time. Atomics, as the handler reads them
// on whichever thread touched the page.
struct Slot {
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> inUse{false};
    std::atomic<bool> cutShort{false};
};
constexpr std::size_t kSlots = 8;
std::array<Slot, kSlots> slots;
std::atomic<std::uintptr_t> pageBytes{0};
struct sigaction previous {};

// Maps a page of zeros over the page past the file's end that was touched,
// so that the touching instruction, run again, reads zeros. A bus error
// elsewhere goes to the handler there was before, or ends the process as it
// would have.
void OnBusError(int signal, siginfo_t* info, void* context)
{
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (Slot& slot : slots) {
        if (address >= slot.begin.load() && address < slot.end.load()) {
            // The page's start, as a pointer from the address itself.
            char* const page = static_cast<char*>(info->si_addr) - (address & (pageBytes.load() - 1));
            const int interrupted = errno;  // the code the fault stopped may be about to read it
            void* const zeros =
                ::mmap(page, pageBytes.load(), PROT_READ, MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            errno = interrupted;
            if (zeros != MAP_FAILED) {
                slot.cutShort.store(true);
                return;
            }
        }
    }
    if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
        previous.sa_sigaction(signal, info, context);
        return;
    }
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN && previous.sa_handler != nullptr) {
        previous.sa_handler(signal);
        return;
    }
    // The fault comes again as the instruction runs again, and ends the process.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    ::sigaction(SIGBUS, &standard, nullptr);
}

bool HandleBusErrors()
{
    static const bool installed = [] {
        pageBytes.store(static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE)));
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        ::sigemptyset(&action.sa_mask);
        return ::sigaction(SIGBUS, &action, &previous) == 0;
    }();
    return installed;
}

int TakeSlot(std::uintptr_t begin, std::uintptr_t end)
{
    for (std::size_t i = 0; i < slots.size(); ++i) {
        bool free = false;
        if (slots[i].inUse.compare_exchange_strong(free, true)) {
            slots[i].cutShort.store(false);
            slots[i].begin.store(begin);
            slots[i].end.store(end);
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool AddressSpaceIsLimited()
{
    rlimit limit{};
    return ::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur != RLIM_INFINITY;
}

}  // namespace

std::unique_ptr<FileMapping> FileMapping::Map(int fd, std::uint64_t start, std::uint64_t end)
{
    if (end <= start || AddressSpaceIsLimited() || !HandleBusErrors()) {
        return nullptr;
    }
    const std::uint64_t page = pageBytes.load();
    const std::uint64_t from = start & ~(page - 1);
    const std::uint64_t size = end - from;
    if (size > SIZE_MAX / 2) {
        return nullptr;
    }
    void* const pages =
        ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_SHARED, fd, static_cast<off_t>(from));
    if (pages == MAP_FAILED) {
        return nullptr;
    }
    const auto begin = reinterpret_cast<std::uintptr_t>(pages);
    const int slot = TakeSlot(begin, begin + static_cast<std::uintptr_t>(size));
    if (slot < 0) {
        ::munmap(pages, static_cast<std::size_t>(size));
        return nullptr;
    }
    const char* const text = static_cast<const char*>(pages) + (start - from);
    return std::unique_ptr<FileMapping>(
        new FileMapping(pages, static_cast<std::size_t>(size), text, static_cast<std::size_t>(end - start), slot));
}

FileMapping::FileMapping(void* pages, std::size_t pagesSize, const char* text, std::size_t size, int slot)
    : pages_(pages), pagesSize_(pagesSize), text_(text), size_(size), slot_(slot)
{
}

FileMapping::~FileMapping()
{
    Slot& slot = slots[static_cast<std::size_t>(slot_)];
    slot.begin.store(0);
    slot.end.store(0);
    ::munmap(pages_, pagesSize_);
    slot.inUse.store(false);
}

void FileMapping::Release(std::uint64_t end)
{
    // In steps of some megabytes: each step costs every core that runs a
    // reader a flush of its address translations.
    constexpr std::size_t kStep = std::size_t{8} << 20;
    const std::size_t page = pageBytes.load();
    const std::size_t upTo =
        (std::min<std::uint64_t>(end, size_) + static_cast<std::size_t>(text_ - static_cast<const char*>(pages_))) &
        ~(page - 1);
    std::size_t before = released_.load();
    // Of readers that reach the same step, one lets its pages go.
    if (upTo >= before + kStep && released_.compare_exchange_strong(before, upTo)) {
        ::madvise(static_cast<char*>(pages_) + before, upTo - before, MADV_DONTNEED);
    }
}

bool FileMapping::CutShort() const
{
    return slots[static_cast<std::size_t>(slot_)].cutShort.load();
}

}  // namespace orvikal
