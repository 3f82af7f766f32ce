#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vl::server::test {

// The real server executable as a child process, so a test can kill it without warning. Its
// output goes to logFile; the constructor returns once it listens.
class ServerProcess {
public:
    ServerProcess(const std::filesystem::path& exe, const std::vector<std::string>& args,
                  std::filesystem::path logFile);
    // Kills the process if it still runs.
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return m_port; }
    // SIGKILL, then waits for the process to be gone.
    void kill();
    std::string log() const;

private:
    pid_t m_pid = -1;
    int m_port = 0;
    std::filesystem::path m_logFile;
};

} // namespace vl::server::test
