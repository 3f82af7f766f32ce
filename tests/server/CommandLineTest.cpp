#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace {

int run(const std::string& args) {
#ifdef _WIN32
    return std::system(("\"" + std::string(VL_SERVER_EXE) + "\" " + args + " >NUL 2>&1").c_str());
#else
    const int status =
        std::system(("'" + std::string(VL_SERVER_EXE) + "' " + args + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

TEST(CommandLine, HelpSucceedsAndBadOptionsExitWithStatus2) {
    EXPECT_EQ(run("--help"), 0);
    struct Case {
        const char* args;
        int status;
    };
    const Case cases[] = {
        {"--bogus", 2},
        {"--port", 2},
        {"--port 70000", 2},
        {"--port 80x", 2},
        {"--db", 2},
        {"--demo-pin 1234", 2},
        {"--seed-demo --demo-password ''", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.args), c.status) << c.args;
}

} // namespace
