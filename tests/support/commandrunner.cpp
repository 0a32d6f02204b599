/*
 * Starts test programs as child processes through posix_spawn. runCommand waits for its program
 * and collects stdout and stderr together through one pipe. startWithOutputFiles leaves the
 * program running with its output in files, and the caller reaps it.
 */
#include "support/commandrunner.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

CommandResult runCommand(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return { -1, {} };
    int pipeEnds[2];
    // Close-on-exec keeps both pipe ends out of the child. The dup2 actions below give the child
    // new stdout and stderr descriptors, which do not carry the flag.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return { -1, {} };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Closing the parent's write end lets read see end of file once the child's copies close;
    // otherwise the loop below would block for good.
    close(pipeEnds[1]);
    CommandResult result { -1, {} };
    if (spawned != 0) {
        close(pipeEnds[0]);
        return result;
    }
    char buffer[4096];
    for (;;) {
        ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
        if (n > 0)
            result.output.append(buffer, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    // A child killed by a signal leaves exitCode at -1.
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

pid_t startWithOutputFiles(
    const std::vector<std::string>& arguments, const std::filesystem::path& out, const std::filesystem::path& err)
{
    if (arguments.empty())
        return -1;
    // A copy, since argv needs non-const char pointers.
    std::vector<std::string> words = arguments;
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    // posix_spawn, unlike posix_spawnp, does not search PATH, so arguments[0] must be a path.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

} // namespace testsupport
