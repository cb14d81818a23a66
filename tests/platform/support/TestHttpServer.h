/*
 * Answers HTTP requests from a table of paths on one background thread, one connection at a time.
 * Tests fill the table with Set and build addresses with Url, while the thread looks up each
 * requested path under the same mutex. The socket is already listening when the constructor
 * returns, so a client may connect at once. Destruction stops and joins the thread before it
 * closes any socket the thread could be using.
 */
#pragma once
// A tiny HTTP server on 127.0.0.1 for probe tests: each path answers with a fixed status and
// body, and "/silent" accepts the connection and never answers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TestHttpServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        // Copied unchanged into the header block, so each header in it must end with \r\n.
        std::string extraHeaders;
    };

    TestHttpServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, so several servers can run at once; getsockname
        // below reads back which one it chose.
        addr.sin_port = 0;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        ::listen(listener_, 16);
        socklen_t len = sizeof(addr);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, in the constructor body, because Serve uses the listener and also members
        // declared after thread_, all of which exist by now.
        thread_ = std::thread([this] { Serve(); });
    }
    ~TestHttpServer() {
        stop_ = true;
        // Join comes before the closes: until then the thread may still poll the listener or add
        // to held_.
        thread_.join();
        for (int fd : held_) ::close(fd);
        ::close(listener_);
    }

    // May be called while the server is running; setting a path again replaces its reply.
    void Set(const std::string& path, Reply reply) {
        std::lock_guard<std::mutex> lock(mutex_);
        replies_[path] = std::move(reply);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Counts accepted connections, including silent ones and those whose path is unknown.
    int requests() const { return requests_; }

private:
    void Serve() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            // Wakes at least every 20 ms, so an idle server soon notices stop_.
            if (::poll(&p, 1, 20) <= 0) continue;
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) continue;
            ++requests_;
            std::string request;
            char buf[2048];
            // The headers may arrive in several pieces, so reading goes on until the blank line
            // that ends them. It gives up if the client closes or sends nothing for a second.
            while (request.find("\r\n\r\n") == std::string::npos) {
                pollfd q{fd, POLLIN, 0};
                if (::poll(&q, 1, 1000) <= 0) break;
                const ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
                if (n <= 0) break;
                request.append(buf, static_cast<size_t>(n));
            }
            // The path lies between the first two spaces. In "GET /short HTTP/1.1" they are at 3
            // and 10, so the 6 characters from position 4 are taken.
            const size_t sp1 = request.find(' ');
            const size_t sp2 = request.find(' ', sp1 + 1);
            const std::string path = sp1 == std::string::npos ? "" : request.substr(sp1 + 1, sp2 - sp1 - 1);
            if (path == "/silent") {
                held_.push_back(fd);  // never answered; closed when the server goes
                continue;
            }
            // Stands when the path is not in the table.
            Reply reply{404, "not found", ""};
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // Copies the reply under the lock and sends it after release, so a slow client
                // never blocks Set.
                if (const auto it = replies_.find(path); it != replies_.end()) reply = it->second;
            }
            const std::string response = "HTTP/1.1 " + std::to_string(reply.status) + " Test\r\nContent-Length: " +
                                         std::to_string(reply.body.size()) + "\r\nConnection: close\r\n" +
                                         reply.extraHeaders + "\r\n" + reply.body;
            ::send(fd, response.data(), response.size(), MSG_NOSIGNAL);
            ::shutdown(fd, SHUT_WR);
            ::close(fd);
        }
    }

    int listener_ = -1;
    int port_ = 0;
    // Atomic because the test's thread and the serving thread both use it.
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
    // Guards replies_ only.
    std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    // Needs no lock: the serving thread fills it, and the destructor reads it only after the join.
    std::vector<int> held_;
};
