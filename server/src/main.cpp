#include "Crypto.h"
#include "PgDb.h"
#include "SlotTime.h"
#include "vl_server/Server.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace {

volatile std::sig_atomic_t g_stop = 0;

void onSignal(int) {
    g_stop = 1;
}

const char* kUsage = R"(Usage: velvet-lantern-server [options]

Reference betting server for the Velvet Lantern counter terminal.

Options:
  --port N              TCP port to listen on (default 8080; 0 picks a free one)
  --bind ADDRESS        address to listen on (default 127.0.0.1)
  --db PATH|URI         SQLite database file, or a postgresql:// URI for a PostgreSQL database that
                        several server processes may share (else $VL_SERVER_DB, else
                        velvet-lantern/server.db in the user data folder)
  --seed-demo           create the demo agents VL00101058 ... VL00101062 when missing
  --demo-password TEXT  their password (else $VL_DEMO_PASSWORD, else generated and printed once)
  --demo-pin TEXT       their transfer PIN (else $VL_DEMO_PIN, else generated and printed once)
  --db-connections N    connections to the database at most (default 16); with PostgreSQL, every
                        instance's N together must fit the database's max_connections
  --keep-alive SECONDS  close a connection idle this long (default 1; 0: after about 10 ms).
                        Idle connections wait in one poller and hold no thread, so thousands
                        of terminals may stay connected
  --clock-offset SECONDS
                        run the server's clock this far ahead of the machine's (negative: behind),
                        so a demo or a test reaches the end of a draw without waiting; default 0
  --help                show this help
)";

struct Options {
    int port = 8080;
    std::string bind = "127.0.0.1";
    std::string db;
    bool seedDemo = false;
    std::optional<std::string> demoPassword;
    std::optional<std::string> demoPin;
    std::int64_t clockOffsetSeconds = 0;
    int dbConnections = 16;
    int keepAliveSeconds = 1;
};

struct UsageError {
    std::string message;
};

std::string defaultDbPath() {
    namespace fs = std::filesystem;
#ifdef _WIN32
    const char* base = std::getenv("LOCALAPPDATA");
    fs::path dir = base && *base ? fs::path(base) : fs::current_path();
#else
    fs::path dir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        dir = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        dir = fs::path(home) / ".local" / "share";
    } else {
        dir = fs::current_path();
    }
#endif
    return (dir / "velvet-lantern" / "server.db").string();
}

std::optional<std::string> env(const char* name) {
    const char* v = std::getenv(name);
    if (v && *v) return std::string(v);
    return std::nullopt;
}

Options parse(const std::vector<std::string>& args) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        const auto value = [&]() -> std::string {
            if (inlineValue) return *inlineValue;
            if (i + 1 >= args.size()) throw UsageError{arg + " needs a value"};
            return args[++i];
        };
        if (arg == "--port") {
            const std::string v = value();
            if (v.empty() || v.size() > 5 || v.find_first_not_of("0123456789") != std::string::npos ||
                std::stoi(v) > 65535)
                throw UsageError{"--port must be a number from 0 to 65535"};
            o.port = std::stoi(v);
        } else if (arg == "--bind") {
            o.bind = value();
        } else if (arg == "--db") {
            o.db = value();
            if (o.db.empty()) throw UsageError{"--db needs a path or a postgresql:// URI"};
        } else if (arg == "--db-connections") {
            const std::string v = value();
            if (v.empty() || v.size() > 4 || v.find_first_not_of("0123456789") != std::string::npos ||
                std::stoi(v) < 1)
                throw UsageError{"--db-connections must be a number from 1 to 9999"};
            o.dbConnections = std::stoi(v);
        } else if (arg == "--keep-alive") {
            const std::string v = value();
            if (v.empty() || v.size() > 2 || v.find_first_not_of("0123456789") != std::string::npos)
                throw UsageError{"--keep-alive must be whole seconds from 0 to 99"};
            o.keepAliveSeconds = std::stoi(v);
        } else if (arg == "--clock-offset") {
            const std::string v = value();
            const size_t digits = v.find_first_not_of("0123456789", v.rfind('-', 0) == 0 ? 1 : 0);
            // A day either way is plenty for any demo, and keeps the sum far from overflow.
            if (v.empty() || v == "-" || digits != std::string::npos || v.size() > 7 ||
                std::abs(std::stoll(v)) > 86400)
                throw UsageError{"--clock-offset must be whole seconds from -86400 to 86400"};
            o.clockOffsetSeconds = std::stoll(v);
        } else if (arg == "--seed-demo" && !inlineValue) {
            o.seedDemo = true;
        } else if (arg == "--demo-password") {
            o.demoPassword = value();
        } else if (arg == "--demo-pin") {
            o.demoPin = value();
        } else {
            throw UsageError{"unknown option " + args[i]};
        }
    }
    if ((o.demoPassword || o.demoPin) && !o.seedDemo)
        throw UsageError{"--demo-password and --demo-pin need --seed-demo"};
    if ((o.demoPassword && o.demoPassword->empty()) || (o.demoPin && o.demoPin->empty()))
        throw UsageError{"the demo password and PIN must not be empty"};
    return o;
}

// Called from the server's threads.
void logLine(const std::string& line) {
    static std::mutex mutex;
    const std::tm tm = vl::server::slots::localTime(static_cast<std::int64_t>(std::time(nullptr)));
    char stamp[16];
    std::strftime(stamp, sizeof stamp, "%H:%M:%S", &tm);
    std::lock_guard lock(mutex);
    std::cout << stamp << ' ' << line << std::endl;
}

// Every terminal may hold a connection open: as many files as the system lets this process have.
void raiseOpenFileLimit() {
#ifndef _WIN32
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
#endif
}

void seed(vl::server::Server& server, const Options& o) {
    const auto password = o.demoPassword ? o.demoPassword : env("VL_DEMO_PASSWORD");
    const auto pin = o.demoPin ? o.demoPin : env("VL_DEMO_PIN");
    if (password && pin) {
        const auto report = server.seedDemo(*password, *pin, true);
        std::cout << "demo agents: " << report.created << " created, " << report.updated
                  << " updated; password and PIN as given (flags or VL_DEMO_PASSWORD / VL_DEMO_PIN)\n";
        return;
    }
    if (password || pin) throw UsageError{"give both the demo password and the demo PIN, or neither"};
    const std::string generatedPassword = vl::server::crypto::randomPassword(12);
    const std::string generatedPin = vl::server::crypto::randomDigits(4);
    const auto report = server.seedDemo(generatedPassword, generatedPin, false);
    if (report.created == 0) {
        std::cout << "demo agents already exist; their password and PIN are unchanged\n";
        return;
    }
    std::cout << "demo agents created: " << report.created << "\n"
              << "  password: " << generatedPassword << "\n"
              << "  PIN:      " << generatedPin << "\n"
              << "  (shown only now; set VL_DEMO_PASSWORD and VL_DEMO_PIN to choose them)\n";
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (const auto& arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
    }
    Options options;
    try {
        options = parse(args);
    } catch (const UsageError& e) {
        std::cerr << "velvet-lantern-server: " << e.message << " (see --help)\n";
        return 2;
    }

    raiseOpenFileLimit();
    try {
        if (options.db.empty()) options.db = env("VL_SERVER_DB").value_or(defaultDbPath());
        if (!vl::server::isPostgresUri(options.db)) {
            const auto parent = std::filesystem::path(options.db).parent_path();
            if (!parent.empty()) std::filesystem::create_directories(parent);
        }

        vl::server::ServerOptions so;
        so.dbPath = options.db;
        so.bind = options.bind;
        so.port = options.port;
        so.log = logLine;
        so.dbConnections = options.dbConnections;
        so.keepAliveSeconds = options.keepAliveSeconds;
        if (options.clockOffsetSeconds != 0) {
            const auto offset = std::chrono::seconds(options.clockOffsetSeconds);
            so.clock = [offset] { return std::chrono::system_clock::now() + offset; };
        }
        vl::server::Server server(so);
        if (options.seedDemo) seed(server, options);

        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        server.start();
        std::cout << "database " << vl::server::redactedUri(options.db) << "\n";
        if (options.seedDemo)
            std::cout
                << "log in with account VL00101058 (or VL00101059 ... VL00101062) and the demo password\n";
        std::cout << "listening on " << server.baseUrl() << std::endl;
        while (!g_stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::cout << "stopping" << std::endl;
        server.stop();
        return 0;
    } catch (const UsageError& e) {
        std::cerr << "velvet-lantern-server: " << e.message << " (see --help)\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "velvet-lantern-server: " << e.what() << "\n";
        return 1;
    }
}
