/*
 * Starts processes that live as long as their objects. PrivateSessionBus runs a dbus-daemon on a
 * session bus listening in its own directory and points DBUS_SESSION_BUS_ADDRESS at it.
 * BackgroundCommand runs a program with its output in a file. Each destructor ends its process
 * with SIGTERM and reaps it.
 */
#include "support/privatesessionbus.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testsupport {

namespace {

void endProcess(pid_t pid)
{
    // A pid of -1 marks a failed spawn; kill with a pid that is not positive would signal a
    // process group.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
}

pid_t spawn(const std::vector<std::string>& arguments, posix_spawn_file_actions_t& actions)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

} // namespace

PrivateSessionBus::PrivateSessionBus()
{
    const auto config = m_dir / "session.conf";
    // The policy lets any client own any name, send to any destination and eavesdrop.
    std::ofstream(config) << "<busconfig>\n"
                             "  <type>session</type>\n"
                             "  <listen>unix:dir="
                          << m_dir.path().string()
                          << "</listen>\n"
                             "  <auth>EXTERNAL</auth>\n"
                             "  <policy context=\"default\">\n"
                             "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                             "    <allow eavesdrop=\"true\"/>\n"
                             "    <allow own=\"*\"/>\n"
                             "  </policy>\n"
                             "</busconfig>\n";
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    m_pid = spawn(
        { "dbus-daemon", "--config-file=" + config.string(), "--print-address", "--nofork" }, actions);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, read returns end of file if the daemon exits before
    // printing.
    close(pipeEnds[1]);
    // The daemon prints its address once it listens; ten seconds is far more than it takes.
    std::string line;
    pollfd readable { pipeEnds[0], POLLIN, 0 };
    // Reading stops at the first newline, at end of file, or after ten seconds without data. Each
    // poll starts its wait anew.
    while (m_pid > 0 && line.find('\n') == std::string::npos && poll(&readable, 1, 10000) > 0) {
        char buffer[256];
        const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        line.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeEnds[0]);
    // Without a full line the address stays empty and the environment is left as it was.
    if (const auto end = line.find('\n'); end != std::string::npos) {
        m_address = line.substr(0, end);
        m_env = std::make_unique<ScopedEnv>("DBUS_SESSION_BUS_ADDRESS", m_address);
    }
}

PrivateSessionBus::~PrivateSessionBus()
{
    // The variable is restored before the daemon ends.
    m_env.reset();
    endProcess(m_pid);
}

BackgroundCommand::BackgroundCommand(const std::vector<std::string>& arguments, const std::string& outputFile)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(
        &actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // File actions run in order, so stderr is duplicated from the file just opened on stdout.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    m_pid = spawn(arguments, actions);
    posix_spawn_file_actions_destroy(&actions);
}

BackgroundCommand::~BackgroundCommand()
{
    endProcess(m_pid);
}

} // namespace testsupport
