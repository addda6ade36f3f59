/*
 * Relays bytes between clients and a local server, one thread per connection, and drops a single
 * chosen answer. The acceptor thread starts a pass() thread for each client; that thread watches
 * what the client sends to decide when to hold back what the server returns. The links share
 * m_armed, so one of them at most makes the cut, and m_stop, which ends their loops.
 */
#include "tests/register/cuttingproxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// send() may take part of the data, so this goes on until all is sent. MSG_NOSIGNAL turns a closed
// peer into a false return instead of a SIGPIPE that ends the process.
bool sendAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// The server's ReadyForQuery: the end of its answer to a statement.
const QByteArray ReadyForQuery("Z\0\0\0\x05", 5);
} // namespace

CuttingProxy::CuttingProxy(int serverPort, const QByteArray &marker)
    : m_serverPort(serverPort), m_marker(marker)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // The address has port 0, so the kernel picks a free one and getsockname() reads it back. If a
    // step fails, port() stays 0.
    if (::bind(m_listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
        ::listen(m_listener, 16) == 0 &&
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
        m_port = ntohs(addr.sin_port);
    m_acceptor = std::thread([this] { accept(); });
}

CuttingProxy::~CuttingProxy()
{
    m_stop = true;
    // The acceptor ends first, since it appends to m_links; after that the list can be walked
    // without the mutex.
    m_acceptor.join();
    for (std::thread &t : m_links)
        t.join();
    ::close(m_listener);
}

void CuttingProxy::accept()
{
    while (!m_stop) {
        pollfd p{m_listener, POLLIN, 0};
        // The 50 ms limit lets the loop notice m_stop when no client comes.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        std::lock_guard lock(m_mutex);
        m_links.emplace_back([this, client] { pass(client); });
    }
}

void CuttingProxy::pass(int client)
{
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(quint16(m_serverPort));
    bool open = ::connect(server, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    bool prepared = false; // this link prepared the marked statement
    bool holding = false;  // the server's answer to it is being held back
    QByteArray held;
    char buffer[65536];
    while (open && !m_stop) {
        pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        if (::poll(p, 2, 50) <= 0)
            continue;
        // A hang-up or error also sets revents; recv() then returns 0 or less and the link ends.
        if (p[0].revents) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0 || !sendAll(server, buffer, n))
                break;
            // No copy is made: the view holds until the next recv() into buffer.
            const QByteArray sent = QByteArray::fromRawData(buffer, n);
            // Qt's driver prepares a statement, then runs it with EXECUTE.
            if (sent.contains(m_marker))
                prepared = true;
            else if (prepared && sent.contains("EXECUTE") && m_armed.exchange(false))
                holding = true;
        }
        if (p[1].revents) {
            const ssize_t n = ::recv(server, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            if (!holding) {
                if (!sendAll(client, buffer, n))
                    break;
                continue;
            }
            // Committed once the server says so: the link goes, the answer
            // with it.
            held.append(buffer, n);
            // The answer may come in pieces, so the search runs over all that was held, not just
            // the last read.
            if (held.contains(ReadyForQuery)) {
                // Counted before the link closes, so a client that sees the cut finds it in
                // cuts().
                ++m_cuts;
                break;
            }
        }
    }
    ::shutdown(client, SHUT_RDWR);
    ::close(client);
    ::close(server);
}
