/*
 * Spawns a program and collects its exit status and resource usage from a single wait on that
 * child, so other children do not enter the figures.
 */
#include "bench/peak_memory.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>

extern char** environ;

MeasuredRun RunMeasured(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    // The array only borrows the strings' characters, so program and arguments must outlive the
    // spawn.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    MeasuredRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return run;
    run.started = true;
    int status = 0;
    rusage usage{};
    pid_t ended;
    do {
        ended = wait4(child, &status, 0, &usage);
    } while (ended < 0 && errno == EINTR);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A child killed by a signal keeps -1.
    if (ended == child && WIFEXITED(status))
        run.exitStatus = WEXITSTATUS(status);
    run.peakBytes = static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;  // kilobytes on Linux
    return run;
}
