#pragma once

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <thread>
#include <utility>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// A TCP proxy on loopback (127.0.0.1 unless told another address of 127.0.0.0/8) in front of
// the Firebird server, for tests that cut a till's connection at a chosen moment, or that
// reach the server as another computer does (127.0.0.2 is not this computer to a till). Runs on
// a thread of its own (a till's call into the client library blocks the test's thread). A proxy
// made on the port of one that is gone stands for a server that is back: while none listens
// there, a till's connect is refused.
class CutProxy {
public:
    explicit CutProxy(quint16 target = 3050, in_addr_t listenAddress = INADDR_LOOPBACK,
                      quint16 listenPort = 0)
        : m_target(target) {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(listenAddress);
        a.sin_port = htons(listenPort);
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_listen, 16) != 0)
            qFatal("the proxy cannot listen");
        socklen_t len = sizeof a;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        if (::pipe(m_wake) != 0)
            qFatal("no pipe");
        m_thread = std::thread([this] { run(); });
    }
    ~CutProxy() {
        m_stop = true;
        wake();
        m_thread.join();
        while (!m_muted.empty())
            closeMuted(*m_muted.begin());
        for (const auto& [client, server] : m_pairs) {
            ::close(client);
            ::close(server);
        }
        if (m_filler >= 0)
            ::close(m_filler);
        ::close(m_listen);
        ::close(m_wake[0]);
        ::close(m_wake[1]);
    }
    CutProxy(const CutProxy&) = delete;
    CutProxy& operator=(const CutProxy&) = delete;

    quint16 port() const { return m_port; }
    // The server's next answer, on any connection, is not passed on: once the server has
    // answered (and kept quiet for a moment), that connection is cut. The request itself
    // reached the server and was carried out.
    void loseNextAnswer() {
        m_loseAnswer = true;
        wake();
    }
    // Every connection is cut, as a network blip or a restart of the server does to a till
    // that is not talking to it; returns once they are.
    void cutAll() {
        m_cutAll = true;
        wake();
        while (m_cutAll)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // New connections are closed at once (the server seems down) while on.
    void setRefusing(bool on) { m_refusing = on; }
    // The server says nothing more, as a host switched off or cut off by the network does:
    // what a till sends on its open connections is taken and never answered, and a new
    // connection is taken (unless refusing) and never answered either. Ending the silence
    // cuts the connections it silenced, whose talk it broke.
    void setSilent(bool on) {
        m_silent = on;
        wake();
    }
    // Connection attempts get no answer at all, as to a host that is switched off or cut off:
    // not even the TCP handshake completes (the proxy's queue of connections is kept full), so
    // a till's connect waits on the system's time-out. Returns once it is so.
    void setUnanswered(bool on) {
        m_unanswered = on;
        m_applyUnanswered = true;
        wake();
        while (m_applyUnanswered)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Connections cut so far.
    int cuts() const { return m_cuts; }
    // Connections taken so far, and those passed on to the server now.
    int taken() const { return m_taken; }
    int passing() const { return m_passing; }

private:
    void wake() {
        const char c = 0;
        if (::write(m_wake[1], &c, 1) < 0) {
        }
    }
    static bool pass(int from, int to) {
        char buffer[65536];
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        for (ssize_t done = 0; done < n;) {
            // A side that went away (a server killed) fails the send; no SIGPIPE ends the test.
            const ssize_t w = ::send(to, buffer + done, size_t(n - done), MSG_NOSIGNAL);
            if (w <= 0)
                return false;
            done += w;
        }
        return true;
    }
    void closePair(int client) {
        ::close(client);
        ::close(m_pairs[client]);
        m_pairs.erase(client);
        m_muted.erase(client);
    }
    // Closes a silenced client, with its server side when it has one.
    void closeMuted(int client) {
        if (m_pairs.count(client))
            closePair(client);
        else
            ::close(client);
        m_muted.erase(client);
    }
    // Keeps the listening socket's queue full (one connection of the proxy's own in a queue of
    // none) and stops taking connections from it; or lets it take them again.
    void applyUnanswered() {
        if (m_unanswered && m_filler < 0) {
            ::listen(m_listen, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            socklen_t len = sizeof a;
            ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
            m_filler = ::socket(AF_INET, SOCK_STREAM, 0);
            if (::connect(m_filler, reinterpret_cast<sockaddr*>(&a), len) != 0)
                qFatal("the proxy cannot fill its own queue");
        } else if (!m_unanswered && m_filler >= 0) {
            ::listen(m_listen, 16);
            ::close(m_filler);
            m_filler = -1;
        }
        m_applyUnanswered = false;
    }
    void run() {
        using Clock = std::chrono::steady_clock;
        int losing = -1;  // the connection whose answer is being swallowed
        Clock::time_point quietUntil;
        while (!m_stop) {
            m_passing = int(m_pairs.size());
            while (!m_silent && !m_muted.empty()) {
                closeMuted(*m_muted.begin());
                ++m_cuts;
            }
            if (m_applyUnanswered)
                applyUnanswered();
            std::vector<pollfd> fds{{m_filler < 0 ? m_listen : -1, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
            for (const int client : m_muted) {
                if (!m_pairs.count(client))
                    fds.push_back({client, POLLIN, 0});
            }
            const size_t firstPair = fds.size();
            for (const auto& [client, server] : m_pairs) {
                fds.push_back({client, POLLIN, 0});
                fds.push_back({server, POLLIN, 0});
            }
            ::poll(fds.data(), nfds_t(fds.size()), 50);
            if (losing >= 0 && Clock::now() >= quietUntil) {
                closePair(losing);
                ++m_cuts;
                losing = -1;
                continue;
            }
            if (fds[1].revents & POLLIN) {
                char c[64];
                if (::read(m_wake[0], c, sizeof c) < 0) {
                }
            }
            if (m_cutAll) {
                while (!m_muted.empty()) {
                    closeMuted(*m_muted.begin());
                    ++m_cuts;
                }
                while (!m_pairs.empty()) {
                    closePair(m_pairs.begin()->first);
                    ++m_cuts;
                }
                losing = -1;
                m_cutAll = false;
                continue;
            }
            if (fds[0].revents & POLLIN) {
                const int client = ::accept(m_listen, nullptr, nullptr);
                if (client >= 0)
                    ++m_taken;
                if (client >= 0 && m_refusing) {
                    ::close(client);
                } else if (client >= 0 && m_silent) {
                    m_muted.insert(client);
                } else if (client >= 0) {
                    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
                    sockaddr_in a{};
                    a.sin_family = AF_INET;
                    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                    a.sin_port = htons(m_target);
                    if (::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
                        m_pairs[client] = server;
                    } else {
                        ::close(server);
                        ::close(client);
                    }
                }
                continue;  // the set of connections changed
            }
            bool changed = false;
            for (size_t i = 2; i < firstPair; ++i) {
                char buffer[65536];
                if ((fds[i].revents & (POLLIN | POLLHUP)) && ::read(fds[i].fd, buffer, sizeof buffer) <= 0) {
                    closeMuted(fds[i].fd);
                    changed = true;
                }
            }
            if (changed)
                continue;
            for (size_t i = firstPair; i + 1 < fds.size(); i += 2) {
                const int client = fds[i].fd;
                const int server = fds[i + 1].fd;
                if (m_silent) {
                    // Taken and dropped, both ways; a side that closes ends the pair.
                    m_muted.insert(client);
                    char buffer[65536];
                    bool alive = true;
                    for (const pollfd& side : {fds[i], fds[i + 1]}) {
                        if ((side.revents & (POLLIN | POLLHUP)) &&
                            ::read(side.fd, buffer, sizeof buffer) <= 0)
                            alive = false;
                    }
                    if (!alive) {
                        closePair(client);
                        break;  // the map changed
                    }
                    continue;
                }
                if (client == losing) {
                    // Everything either side says now is swallowed; the cut follows the
                    // server's silence.
                    char buffer[65536];
                    if ((fds[i].revents & (POLLIN | POLLHUP)) && ::read(client, buffer, sizeof buffer) < 0) {
                    }
                    if ((fds[i + 1].revents & (POLLIN | POLLHUP)) &&
                        ::read(server, buffer, sizeof buffer) > 0)
                        quietUntil = Clock::now() + std::chrono::milliseconds(300);
                    continue;
                }
                bool alive = true;
                if (fds[i].revents & (POLLIN | POLLHUP))
                    alive = pass(client, server);
                if (alive && (fds[i + 1].revents & (POLLIN | POLLHUP))) {
                    if (m_loseAnswer.exchange(false)) {
                        losing = client;
                        char buffer[65536];
                        if (::read(server, buffer, sizeof buffer) < 0) {
                        }
                        quietUntil = Clock::now() + std::chrono::milliseconds(300);
                        continue;
                    }
                    alive = pass(server, client);
                }
                if (!alive) {
                    closePair(client);
                    break;  // the map changed
                }
            }
        }
    }

    quint16 m_target;
    quint16 m_port = 0;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    std::map<int, int> m_pairs;  // client socket -> server socket
    std::set<int> m_muted;       // client sockets silenced (with or without a server socket)
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_loseAnswer{false};
    std::atomic<bool> m_refusing{false};
    std::atomic<bool> m_cutAll{false};
    std::atomic<bool> m_silent{false};
    std::atomic<bool> m_unanswered{false};
    std::atomic<bool> m_applyUnanswered{false};
    int m_filler = -1;  // the proxy's own connection that keeps the queue full
    std::atomic<int> m_cuts{0};
    std::atomic<int> m_taken{0};
    std::atomic<int> m_passing{0};
    std::thread m_thread;
};
