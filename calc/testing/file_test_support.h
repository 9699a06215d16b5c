// The file helpers the list file tests share: whole files written and read
// back, a private folder, outcomes as text, and children that run as another
// user.
#pragma once

#include "calc/number/errors.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace orvikal::test {

namespace fs = std::filesystem;

// The unprivileged account the permission cases run under when the tests run
// as root, who would pass every permission check.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

inline std::string ReadBytes(const std::string& path)
{
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        ADD_FAILURE() << "cannot read back " << path;
        return bytes;
    }
    char buffer[65536];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

inline void WriteBytes(const std::string& path, const std::string& bytes, mode_t mode = 0644)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())) << path;
    ::close(fd);
    ::chmod(path.c_str(), mode);
}

// How an operation ended, as one comparable text.
inline std::string Outcome(const std::function<void()>& operation)
{
    try {
        operation();
        return "ok";
    } catch (const EFCreateError& e) {
        return "EFCreateError: " + e.Message();
    } catch (const EFOpenError& e) {
        return "EFOpenError: " + e.Message();
    } catch (const EWriteError& e) {
        return "EWriteError: " + e.Message();
    } catch (const EInvalidOperation& e) {
        return "EInvalidOperation: " + e.Message();
    } catch (const std::exception& e) {
        return std::string("other: ") + e.what();
    }
}

// A private folder under the system's temporary folder, removed afterwards.
class Folder {
public:
    Folder()
    {
        std::string pattern = (fs::temp_directory_path() / "orvikal-list-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "mkdtemp failed";
        }
        path_ = pattern;
    }
    ~Folder()
    {
        std::error_code ignored;
        for (const auto& entry : fs::recursive_directory_iterator(path_, ignored)) {
            if (entry.is_directory(ignored)) {
                ::chmod(entry.path().c_str(), 0755);
            }
        }
        ::chmod(path_.c_str(), 0755);
        fs::remove_all(path_, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string path_;
};

// Runs `body` in a child process, as the unprivileged account when we are
// root, and gives back the text it reported.
inline std::string InChild(const std::function<std::string()>& body, bool asNobody)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        return "pipe failed";
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        std::string report;
        if (asNobody && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNogroup) != 0 || ::setuid(kNobody) != 0)) {
            report = "cannot drop privileges";
        } else {
            report = body();
        }
        const ssize_t written = ::write(pipeFds[1], report.data(), report.size());
        ::_exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        report.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        report += " [child ended abnormally]";
    }
    return report;
}

}  // namespace orvikal::test
