#include "ChaosServer.h"

#include <cstring>

namespace vltest {

namespace {
const std::string kBasePath = "/api/v1/user";
// How long a connection's thread waits on its socket before it looks again
// whether the server is stopping.
constexpr int kWaitMs = 50;

// Replaces every JSON number and every numeric text of a body by `with`.
std::string replaceNumbers(const std::string& body, const std::string& with) {
    std::string out;
    bool inString = false;
    for (size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (inString) {
            out += c;
            if (c == '\\' && i + 1 < body.size())
                out += body[++i];
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            // A text made of digits only is a number the client parses.
            size_t end = body.find('"', i + 1);
            const std::string inner = body.substr(i + 1, end - i - 1);
            if (end != std::string::npos && !inner.empty() &&
                inner.find_first_not_of("0123456789.-") == std::string::npos) {
                out += '"' + (with.front() == '"' ? with.substr(1, with.size() - 2) : with) + '"';
                i = end;
                continue;
            }
            inString = true;
            out += c;
            continue;
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            size_t j = i + 1;
            while (j < body.size() && std::strchr("0123456789.eE+-", body[j]))
                ++j;
            out += with;
            i = j - 1;
            continue;
        }
        out += c;
    }
    return out;
}

std::string statusText(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}
} // namespace

const char* chaosName(Chaos c) {
    switch (c) {
    case Chaos::None:
        return "good";
    case Chaos::Malformed:
        return "malformed";
    case Chaos::WrongTypes:
        return "wrong types";
    case Chaos::NullBody:
        return "null body";
    case Chaos::ArrayBody:
        return "array body";
    case Chaos::HugeNumbers:
        return "huge numbers";
    case Chaos::NanTexts:
        return "NaN texts";
    case Chaos::Html401:
        return "HTML 401";
    case Chaos::Html404:
        return "HTML 404";
    case Chaos::Html500:
        return "HTML 500";
    case Chaos::Empty200:
        return "empty 200";
    case Chaos::Large:
        return "5 MB";
    case Chaos::Oversized:
        return "40 MB";
    case Chaos::DeepNesting:
        return "deep nesting";
    case Chaos::ClosedMidBody:
        return "closed mid-body";
    case Chaos::Trickle:
        return "trickle";
    case Chaos::Hang:
        return "hang";
    case Chaos::Dropped:
        return "dropped";
    }
    return "?";
}

std::string ChaosServer::breakAnswer(const std::string& good, Chaos mode, int& status,
                                     std::string& contentType) {
    contentType = "application/json";
    switch (mode) {
    case Chaos::Malformed:
        return good.substr(0, good.size() / 2) + "\x01}";
    case Chaos::WrongTypes:
        return R"({"isAuth":"true","status":"true","message":42,"agent":"VL1","data":[1],)"
               R"("deletedTransferables":{"amount":"x"},"result":7})";
    case Chaos::NullBody:
        return "null";
    case Chaos::ArrayBody:
        return "[1,2,3]";
    case Chaos::HugeNumbers:
        return replaceNumbers(good, "18446744073709551616");
    case Chaos::NanTexts:
        return replaceNumbers(good, "\"NaN\"");
    case Chaos::Html401:
    case Chaos::Html404:
    case Chaos::Html500:
        status = mode == Chaos::Html401 ? 401 : mode == Chaos::Html404 ? 404 : 500;
        contentType = "text/html";
        return "<html><head><title>" + std::to_string(status) + "</title></head><body><h1>" +
               statusText(status) + "</h1>\x1b[31m</body></html>";
    case Chaos::Empty200:
        status = 200;
        return "";
    case Chaos::Large: {
        const size_t target = 5 * 1000 * 1000;
        if (!good.empty() && good.front() == '[' && good.size() > 2) {
            // More of the same records.
            const std::string items = good.substr(1, good.size() - 2);
            std::string out = "[" + items;
            while (out.size() < target)
                out += "," + items;
            return out + "]";
        }
        if (!good.empty() && good.front() == '{')
            return R"({"padding":")" + std::string(target, 'x') + "\"," + good.substr(1);
        return good;
    }
    case Chaos::Oversized:
        return "[" + std::string(40 * 1000 * 1000, ' ') + "]";
    case Chaos::DeepNesting:
        return std::string(100000, '[') + std::string(100000, ']');
    default:
        return good;
    }
}

ChaosServer::ChaosServer() {
    m_listen = sockets::listenLoopback(m_port);
    m_acceptor = std::thread([this] { acceptLoop(); });
}

ChaosServer::~ChaosServer() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        for (sockets::Socket fd : m_open)
            sockets::shutdown(fd);
    }
    sockets::shutdown(m_listen);
    sockets::close(m_listen);
    m_stopped.notify_all();
    m_acceptor.join();
    for (std::thread& t : m_workers)
        t.join();
}

QString ChaosServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(QString::fromStdString(kBasePath));
}

void ChaosServer::on(const std::string& path, const std::string& json, int status) {
    std::lock_guard lock(m_mutex);
    m_script[path] = {{status, std::make_shared<const std::string>(json)}};
}

void ChaosServer::chaos(const std::string& path, Chaos mode) {
    std::lock_guard lock(m_mutex);
    m_modes[path] = mode;
}

void ChaosServer::chaosEverywhere(Chaos mode) {
    std::lock_guard lock(m_mutex);
    m_everywhere = mode;
    m_modes.clear();
}

void ChaosServer::releaseHangs() {
    {
        std::lock_guard lock(m_mutex);
        ++m_releases;
    }
    m_stopped.notify_all();
}

size_t ChaosServer::count(const std::string& path) const {
    std::lock_guard lock(m_mutex);
    size_t n = 0;
    for (const auto& r : m_requests)
        n += r.first == path;
    return n;
}

std::vector<std::pair<std::string, std::string>> ChaosServer::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void ChaosServer::acceptLoop() {
    while (!m_stop) {
        const sockets::Socket fd = sockets::accept(m_listen);
        if (fd == sockets::kNone) {
            if (m_stop) return;
            continue;
        }
        std::lock_guard lock(m_mutex);
        m_open.push_back(fd);
        m_workers.emplace_back([this, fd] { serve(fd); });
    }
}

bool ChaosServer::waitStop(std::chrono::milliseconds ms) {
    std::unique_lock lock(m_mutex);
    return m_stopped.wait_for(lock, ms, [this] { return m_stop.load(); });
}

void ChaosServer::sendAll(sockets::Socket fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size() && !m_stop) {
        const long n = sockets::send(fd, bytes.data() + sent, bytes.size() - sent);
        if (n == sockets::kWouldBlock) {
            sockets::wait(fd, true, kWaitMs);
            continue;
        }
        if (n <= 0) return;
        sent += size_t(n);
    }
}

void ChaosServer::serve(sockets::Socket fd) {
    // The request: headers, then as many body bytes as they announce.
    std::string in;
    char buf[8192];
    size_t headerEnd = std::string::npos;
    size_t length = 0;
    while (!m_stop) {
        const long n = sockets::recv(fd, buf, sizeof buf);
        if (n == sockets::kWouldBlock) {
            sockets::wait(fd, false, kWaitMs);
            continue;
        }
        if (n <= 0) break;
        in.append(buf, size_t(n));
        if (headerEnd == std::string::npos && (headerEnd = in.find("\r\n\r\n")) != std::string::npos) {
            std::string lower = in.substr(0, headerEnd);
            for (char& c : lower)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            const size_t at = lower.find("content-length:");
            if (at != std::string::npos) length = std::stoul(lower.substr(at + 15));
        }
        if (headerEnd != std::string::npos && in.size() >= headerEnd + 4 + length) break;
    }
    if (headerEnd == std::string::npos) {
        sockets::close(fd);
        return;
    }
    const size_t sp1 = in.find(' '), sp2 = in.find(' ', sp1 + 1);
    std::string path = in.substr(sp1 + 1, sp2 - sp1 - 1);
    if (path.rfind(kBasePath, 0) == 0) path = path.substr(kBasePath.size());

    int status = 404;
    auto good = std::make_shared<const std::string>(R"({"message":"not scripted"})");
    Chaos mode;
    int releases = 0;
    {
        std::lock_guard lock(m_mutex);
        m_requests.emplace_back(path, in.substr(headerEnd + 4, length));
        auto it = m_script.find(path);
        if (it != m_script.end() && !it->second.empty()) {
            std::tie(status, good) = it->second.front();
            if (it->second.size() > 1) it->second.pop_front();
        }
        auto m = m_modes.find(path);
        mode = m != m_modes.end() ? m->second : m_everywhere;
        releases = m_releases;
    }

    if (mode == Chaos::Hang) {
        std::unique_lock lock(m_mutex);
        m_stopped.wait(lock, [&] { return m_stop || m_releases != releases; });
        if (!m_stop) mode = Chaos::None;
    }
    if (mode != Chaos::Hang && mode != Chaos::Dropped) {
        // The good answer goes out as it is, not copied: a server in the
        // client's process that copies megabytes would slow the client's
        // own memory work while it measures itself.
        std::string type = "application/json";
        const std::string broken =
            mode == Chaos::None ? std::string() : breakAnswer(*good, mode, status, type);
        const std::string& body = mode == Chaos::None ? *good : broken;
        const std::string head =
            "HTTP/1.1 " + std::to_string(status) + " " + statusText(status) + "\r\nContent-Type: " + type +
            "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
        if (mode == Chaos::ClosedMidBody) {
            sendAll(fd, head + body.substr(0, body.size() / 2));
        } else if (mode == Chaos::Trickle) {
            // About a second and a half for any answer, a few bytes at a time.
            const std::string all = head + body;
            const size_t step = std::max<size_t>(4, all.size() / 30);
            for (size_t i = 0; i < all.size() && !m_stop; i += step) {
                sendAll(fd, all.substr(i, step));
                if (waitStop(std::chrono::milliseconds(50))) break;
            }
        } else {
            sendAll(fd, head);
            sendAll(fd, body);
        }
    }
    std::lock_guard lock(m_mutex);
    sockets::shutdown(fd);
    sockets::close(fd);
    std::erase(m_open, fd);
}

} // namespace vltest
