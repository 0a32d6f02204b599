#include "platform/linux/detachedprocess.h"

#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace platform {

bool startDetached(const std::vector<std::string>& words)
{
    if (words.empty() || words[0].empty())
        return false;
    std::vector<char*> arguments;
    arguments.reserve(words.size() + 1);
    for (const std::string& word : words)
        arguments.push_back(const_cast<char*>(word.c_str()));
    arguments.push_back(nullptr);

    // The child gets a process group of its own, so that a Ctrl+C meant for this program
    // does not end it too.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t child = 0;
    const int error = posix_spawnp(&child, arguments[0], nullptr, &attributes, arguments.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0)
        return false;
    // Nobody waits for the program; its exit status is collected so that no zombie remains.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return true;
}

bool DetachedProcess::start(const std::vector<std::string>& words)
{
    return startDetached(words);
}

} // namespace platform
