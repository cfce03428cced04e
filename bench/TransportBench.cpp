// Message transport speed: a "*IDN?" round trip through the driver's I/O session and the VISA-COM
// stand-in, against a raw Winsock client doing the same exchange with the same simulated
// instrument in the same process (ratio = our time / the raw client's). Needs visacomsim.dll
// registered in the Wine prefix, as the test prefix "driver" has it.
//
//     transport_bench.exe [rounds]
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../tests/formattedio/FakeEnumFormatter.h"
#include "../tests/io/FakeErrorPoller.h"
#include "../tests/io/FakeErrorReporter.h"
#include "BenchHarness.h"
#include "SimulatedInstrument.h"
#include "io/VisaComSession.h"

namespace {

// The timed calls add their reply sizes here, so their results stay in use and the work is not
// dropped.
volatile std::size_t keepResult = 0;

// A blocking client with the instrument's message rules: one line out, one line back.
class CRawClient {
public:
    explicit CRawClient(unsigned short port) {
        m_socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        // With Nagle's coalescing off, each short query is sent at once instead of waiting for the
        // previous reply's acknowledgement, which would add delay to every round trip.
        BOOL noDelay = TRUE;
        ::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = ::htons(port);
        address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
        // The client connects to loopback on the given port; if the connect fails, the run aborts.
        if (::connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) std::abort();
    }
    CRawClient(const CRawClient&) = delete;
    CRawClient& operator=(const CRawClient&) = delete;
    ~CRawClient() { ::closesocket(m_socket); }

    // The message is sent with one send call, and a short send aborts. Chunks are then appended
    // until the reply ends in a line feed, so a reply split across several recv calls is joined.
    std::string Query(const std::string& message) {
        if (::send(m_socket, message.data(), static_cast<int>(message.size()), 0) != static_cast<int>(message.size()))
            std::abort();
        std::string reply;
        char chunk[4096];
        while (reply.empty() || reply.back() != '\n') {
            const int received = ::recv(m_socket, chunk, sizeof chunk, 0);
            // A closed connection (0) or a socket error (negative) aborts rather than looping
            // forever.
            if (received <= 0) std::abort();
            reply.append(chunk, static_cast<std::size_t>(received));
        }
        return reply;
    }

private:
    SOCKET m_socket;
};

}  // namespace

int main(int argc, char** argv) {
    const int rounds = BenchRounds(argc, argv,
                                   "usage: transport_bench.exe [rounds]\n"
                                   "  rounds: timed rounds of each case, a whole number from 1 (15 by default)\n");
    if (FAILED(::CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return 1;
    WSADATA winsock;
    if (::WSAStartup(MAKEWORD(2, 2), &winsock) != 0) return 1;
    qvsim::SimulatedInstrument instrument;
    // The instrument's listening port is what both clients below connect to.
    const unsigned short port = instrument.Start();

    double raw = 0;
    {
        CRawClient client(port);
        raw = MeasureBench({"", [&] { keepResult = keepResult + client.Query("*IDN?\n").size(); }}, rounds).medianNs;
    }
    if (!instrument.WaitForDisconnect(std::chrono::milliseconds(2000))) return 1;

    CFakeErrorReporter reporter;
    CFakeErrorPoller poller;
    CFakeEnumFormatter formatter;
    BenchFigures ours{};
    {
        CVisaComSession session(&reporter);
        const std::string resource = "TCPIP0::127.0.0.1::" + std::to_string(port) + "::SOCKET";
        if (FAILED(session.Initialize(resource, &poller, &reporter, &formatter))) {
            std::printf("the session did not open: is visacomsim.dll registered in this prefix?\n");
            return 1;
        }
        ours = MeasureBench({"", [&] {
                                 std::string reply;
                                 if (FAILED(session.QueryStringNoPoll("*IDN?", reply, -2))) std::abort();
                                 keepResult = keepResult + reply.size();
                             }},
                            rounds);
        session.Close();
    }
    std::printf("%d rounds; medians\n", rounds);
    // Unlike the read bench, the ratio here is session time over raw time. For example, 30000 ns
    // against 20000 ns prints x1.50, so a larger figure means a slower session.
    std::printf("\"*IDN?\" round trip: session %8.0f ns %5.2f alloc | raw Winsock %8.0f ns | x%4.2f\n", ours.medianNs,
                ours.allocations, raw, ours.medianNs / raw);
    // The instrument is stopped only after the session has closed, and Winsock and COM are torn
    // down after it.
    instrument.Stop();
    ::WSACleanup();
    ::CoUninitialize();
    return 0;
}
