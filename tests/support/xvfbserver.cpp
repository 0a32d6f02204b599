#include "support/xvfbserver.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

constexpr auto StartTimeout = std::chrono::seconds(15);

// Reads the display number that Xvfb writes, newline-terminated, once it is ready.
std::string readDisplayNumber(int fd)
{
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + StartTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p { fd, POLLIN, 0 };
        if (poll(&p, 1, 100) <= 0)
            continue;
        char c = 0;
        ssize_t n = read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return {}; // the server ended before it was ready
        if (c == '\n')
            return number;
        if (c < '0' || c > '9' || number.size() > 5)
            return {};
        number += c;
    }
    return {};
}

} // namespace

XvfbServer::XvfbServer()
{
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw std::runtime_error("Xvfb: no pipe");
    // Everything the child needs is prepared here: between fork and exec only plain system
    // calls are safe. The announcing end must survive exec, so it is a duplicate without
    // close-on-exec.
    const pid_t parent = getpid();
    const int announce = dup(pipeEnds[1]);
    const std::string announceFd = std::to_string(announce);
    const int devnull = open("/dev/null", O_RDWR | O_CLOEXEC);
    m_pid = fork();
    if (m_pid < 0) {
        for (int fd : { pipeEnds[0], pipeEnds[1], announce, devnull })
            close(fd);
        throw std::runtime_error("Xvfb: fork failed");
    }
    if (m_pid == 0) {
        // Take the server down with the test process, even when that one crashes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(127);
        dup2(devnull, STDIN_FILENO);
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
        execlp("Xvfb", "Xvfb", "-displayfd", announceFd.c_str(), "-nolisten", "tcp", "-noreset", "-screen",
            "0", "800x600x24", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    close(announce);
    close(devnull);
    std::string number = readDisplayNumber(pipeEnds[0]);
    close(pipeEnds[0]);
    const auto socket = std::filesystem::path("/tmp/.X11-unix") / ("X" + number);
    if (number.empty() || !std::filesystem::exists(socket)) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        throw std::runtime_error("Xvfb did not start");
    }
    m_display = ":" + number;
    m_env = std::make_unique<ScopedEnv>("DISPLAY", m_display);
}

XvfbServer::~XvfbServer()
{
    m_env.reset();
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
    }
}

} // namespace testsupport
