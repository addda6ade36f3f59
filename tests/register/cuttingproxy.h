#pragma once

#include <QByteArray>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

// A TCP proxy on 127.0.0.1 in front of a PostgreSQL server that loses one
// reply: the first statement that runs what a client prepared with `marker`
// in it reaches the server, which runs and commits it, and the link is cut
// before the client reads the answer. Every other link passes as it is.
class CuttingProxy
{
public:
    CuttingProxy(int serverPort, const QByteArray &marker);
    ~CuttingProxy();
    CuttingProxy(const CuttingProxy &) = delete;
    CuttingProxy &operator=(const CuttingProxy &) = delete;

    int port() const { return m_port; }
    // The replies it held back and the links it cut for them.
    int cuts() const { return m_cuts; }

private:
    void accept();
    void pass(int client);

    int m_serverPort;
    QByteArray m_marker;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_armed{true};
    std::atomic<int> m_cuts{0};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<std::thread> m_links;
};
