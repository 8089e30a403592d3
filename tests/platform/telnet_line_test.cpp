#include "platform/telnet_line.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <libtelnet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "support/loopback_socket.h"
#include "telnet_test_server.h"

namespace corvane {
namespace {

using testing::LoopbackSocket;
using testing::TelnetTestServer;


TEST(ParseTelnetTarget, AcceptsHostsAndPortsAndRefusesBadOnes) {
  struct Case {
    const char* target;
    bool ok;
    const char* host;
    int port;
  };
  const Case cases[] = {
      {"bbs.example.org", true, "bbs.example.org", 23},
      {"bbs.example.org:2323", true, "bbs.example.org", 2323},
      {"127.0.0.1:1", true, "127.0.0.1", 1},
      {"h:65535", true, "h", 65535},
      {"h:023", true, "h", 23},
      {"[::1]:2323", true, "::1", 2323},
      {"[::1]", true, "::1", 23},
      {"::1", true, "::1", 23},
      {"fe80::1", true, "fe80::1", 23},
      {"h:0", false, "", 0},
      {"h:65536", false, "", 0},
      {"h:999999", false, "", 0},
      {"h:", false, "", 0},
      {"h:abc", false, "", 0},
      {"h:-1", false, "", 0},
      {"h:+23", false, "", 0},
      {"h: 23", false, "", 0},
      {"", false, "", 0},
      {":23", false, "", 0},
      {"[::1", false, "", 0},
      {"[::1]x", false, "", 0},
      {"[::1]:", false, "", 0},
      {"[]:23", false, "", 0},
      {"two words", false, "", 0},
  };
  for (const Case& c : cases) {
    std::string host = "unchanged";
    int port = -7;
    EXPECT_EQ(ParseTelnetTarget(c.target, host, port), c.ok) << '"' << c.target << '"';
    if (c.ok) {
      EXPECT_EQ(host, c.host) << c.target;
      EXPECT_EQ(port, c.port) << c.target;
    } else {
      EXPECT_EQ(host, "unchanged") << c.target;
      EXPECT_EQ(port, -7) << c.target;
    }
  }
}

TEST(TelnetLine, DescribesItselfAsHostAndPort) {
  EXPECT_EQ(TelnetLine("bbs.example.org").Describe(), "bbs.example.org:23");
  EXPECT_EQ(TelnetLine("10.0.0.5:2002").Describe(), "10.0.0.5:2002");
  EXPECT_EQ(TelnetLine("[::1]:2323").Describe(), "[::1]:2323");
}

TEST(TelnetLine, ABadTargetFailsToOpenWithAReason) {
  TelnetLine line("bbs.example.org:99999");
  std::string why = line.Open();
  EXPECT_NE(why.find("not a telnet address"), std::string::npos) << why;
  EXPECT_FALSE(line.IsOpen());
  EXPECT_FALSE(line.Carrier());
}

TEST(TelnetLine, ARefusedConnectionGivesTheSystemsReason) {
  // A bound socket that does not listen: the port is ours and refuses.
  int port = 0;
  int holder = LoopbackSocket(false, port);
  ASSERT_GE(holder, 0);

  TelnetLine line("127.0.0.1:" + std::to_string(port));
  EXPECT_EQ(line.Open(), "Connection refused");
  EXPECT_FALSE(line.IsOpen());
  EXPECT_FALSE(line.Carrier());
  EXPECT_EQ(line.ReadFd(), -1);
  ::close(holder);
}

class TelnetLineTest : public ::testing::Test {
 protected:
  // Connects a line to the server and lets them negotiate.
  void Connect(TelnetTestServer& server, TelnetLine& line) {
    ASSERT_TRUE(server.ok());
    ASSERT_EQ(line.Open(), "");
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(Exchange(server, line, [&] {
      return server.terminalType == "ANSI" && server.windowSize.size() == 4;
    })) << "negotiation did not finish";
  }

  // Lets both ends talk until done() holds; false if it never does (the
  // poll timeouts only keep a broken test from hanging).
  bool Exchange(TelnetTestServer& server, TelnetLine& line, const std::function<bool()>& done) {
    for (int round = 0; round < 400; ++round) {
      server.Pump();
      std::uint8_t chunk[512];
      std::size_t n;
      while ((n = line.Read(chunk)) > 0) received.append(chunk, chunk + n);
      server.Pump();
      if (done()) return true;
      pollfd fds[2] = {{line.ReadFd(), POLLIN, 0}, {server.clientFd(), POLLIN, 0}};
      ::poll(fds, 2, 25);
    }
    return done();
  }

  static std::string AllByteValues() {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    return all;
  }

  static std::size_t WriteText(TelnetLine& line, std::string_view text) {
    return line.Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  }

  std::string received;  // data bytes the line delivered
};

TEST_F(TelnetLineTest, NegotiatesBinaryTerminalTypeAndWindowSize) {
  TelnetTestServer server;
  TelnetLine line("127.0.0.1:" + std::to_string(server.port()));
  Connect(server, line);

  EXPECT_EQ(server.terminalType, "ANSI");
  EXPECT_EQ(server.windowSize, std::string("\0\x50\0\x18", 4)) << "80 columns, 24 rows";
  EXPECT_TRUE(server.clientWill.count(TELNET_TELOPT_BINARY));
  EXPECT_TRUE(server.clientDo.count(TELNET_TELOPT_BINARY));
  EXPECT_TRUE(server.clientDo.count(TELNET_TELOPT_ECHO)) << "the server echoes";
  EXPECT_TRUE(server.clientDo.count(TELNET_TELOPT_SGA));
  EXPECT_TRUE(line.IsOpen());
  EXPECT_TRUE(line.Carrier());

  // Anything else is refused.
  server.SendRaw("\xFF\xFD\x27\xFF\xFB\x56");  // DO NEW-ENVIRON, WILL COMPRESS2
  ASSERT_TRUE(Exchange(server, line, [&] {
    return server.raw.find("\xFF\xFC\x27") != std::string::npos &&
           server.raw.find("\xFF\xFE\x56") != std::string::npos;
  })) << "expected WONT NEW-ENVIRON and DONT COMPRESS2";
  EXPECT_EQ(received, "") << "negotiation is never data";
}

TEST_F(TelnetLineTest, CarriesEveryByteValueWithIacEscapedOnTheWire) {
  TelnetTestServer server;
  TelnetLine line("127.0.0.1:" + std::to_string(server.port()));
  Connect(server, line);
  const std::string all = AllByteValues();

  server.raw.clear();
  ASSERT_EQ(WriteText(line, all), all.size());
  ASSERT_TRUE(Exchange(server, line, [&] { return server.data.size() >= all.size(); }));
  EXPECT_EQ(server.data, all);
  EXPECT_EQ(server.raw, all.substr(0, 255) + "\xFF\xFF") << "IAC doubled on the wire";

  server.SendData(all);  // libtelnet doubles the IAC
  ASSERT_TRUE(Exchange(server, line, [&] { return received.size() >= all.size(); }));
  EXPECT_EQ(received, all) << "IAC IAC read back as one 255, CR NUL kept in binary";
  EXPECT_FALSE(line.WantsWritable());
}

TEST_F(TelnetLineTest, SpeaksNvtTextToAHostThatRefusesBinary) {
  TelnetTestServer server(/*binary=*/false);
  TelnetLine line("127.0.0.1:" + std::to_string(server.port()));
  Connect(server, line);
  EXPECT_FALSE(server.clientWill.count(TELNET_TELOPT_BINARY));

  server.SendRaw(std::string("a\r\0b\r\nc", 7));
  ASSERT_TRUE(Exchange(server, line, [&] { return received.size() >= 6; }));
  EXPECT_EQ(received, "a\rb\r\nc");

  ASSERT_EQ(WriteText(line, "x\ry\r\n"), 5u);
  ASSERT_TRUE(Exchange(server, line, [&] { return server.data.size() >= 6; }));
  EXPECT_EQ(server.data, std::string("x\r\0y\r\n", 6));
}

TEST_F(TelnetLineTest, CarrierDropsWhenTheServerHangsUp) {
  TelnetTestServer server;
  TelnetLine line("127.0.0.1:" + std::to_string(server.port()));
  Connect(server, line);
  server.SendData("NO CARRIER soon");
  server.CloseClient();
  ASSERT_TRUE(Exchange(server, line, [&] { return !line.Carrier(); }));
  EXPECT_EQ(received, "NO CARRIER soon") << "what came before the end is not lost";
  EXPECT_EQ(line.ReadFd(), -1) << "a closed socket would wake every poll at once";
  EXPECT_EQ(line.DropReason(), "");
  EXPECT_EQ(WriteText(line, "hello"), 5u) << "taken and lost, nobody waits for room";
  EXPECT_FALSE(line.WantsWritable());
  line.Close();
  line.Close();
  EXPECT_FALSE(line.IsOpen());
}

TEST_F(TelnetLineTest, TheServersHangUpIsToldWithItsReason) {
  TelnetTestServer server;
  TelnetLine line("127.0.0.1:" + std::to_string(server.port()));
  Connect(server, line);
  EXPECT_EQ(line.LossReason(), "") << "nothing lost while connected";
  server.CloseClient();
  ASSERT_TRUE(Exchange(server, line, [&] { return !line.Carrier(); }));
  EXPECT_EQ(line.LossReason(), "the host hung up");
}

TEST_F(TelnetLineTest, EchoIsTheServersAnswerAboutEcho) {
  TelnetTestServer server;
  TelnetLine line("127.0.0.1:" + std::to_string(server.port()));
  EXPECT_EQ(line.PeerEchoes(), std::nullopt);
  Connect(server, line);
  EXPECT_TRUE(server.clientDo.count(TELNET_TELOPT_ECHO)) << "asked, so that it is answered";
  EXPECT_EQ(line.PeerEchoes(), true);

  server.SendRaw("\xFF\xFC\x01");  // WONT ECHO: the player's keys are not sent back
  ASSERT_TRUE(Exchange(server, line, [&] { return line.PeerEchoes() == false; }));
  server.SendRaw("\xFF\xFB\x01");  // WILL ECHO again
  ASSERT_TRUE(Exchange(server, line, [&] { return line.PeerEchoes() == true; }));
}

TEST_F(TelnetLineTest, AServerThatSpeaksWithoutOfferingEchoDoesNotEcho) {
  // A bare socket that negotiates nothing and greets at once.
  int port = 0;
  int listener = LoopbackSocket(true, port);
  ASSERT_GE(listener, 0);

  TelnetLine line("127.0.0.1:" + std::to_string(port));
  ASSERT_EQ(line.Open(), "");
  int client = ::accept(listener, nullptr, nullptr);
  ASSERT_GE(client, 0);
  EXPECT_EQ(line.PeerEchoes(), std::nullopt) << "nothing said yet";
  ASSERT_EQ(::send(client, "Welcome\r\n", 9, 0), 9);
  std::uint8_t chunk[64];
  std::size_t got = 0;
  for (int i = 0; i < 200 && got == 0; ++i) {
    got = line.Read(chunk);
    pollfd p{line.ReadFd(), POLLIN, 0};
    if (got == 0) ::poll(&p, 1, 25);
  }
  EXPECT_EQ(got, 9u);
  EXPECT_EQ(line.PeerEchoes(), false);
  ::close(client);
  ::close(listener);
}

TEST_F(TelnetLineTest, OpeningNeverBlocksAndANameIsLookedUp) {
  TelnetTestServer server;
  // "localhost" is a name: it is looked up on a thread of its own.
  TelnetLine line("localhost:" + std::to_string(server.port()));
  ASSERT_EQ(line.StartOpen(), "");
  std::string why;
  for (int i = 0; i < 400 && why.empty() && line.Opening(); ++i) {
    const WaitSource source = line.OpenWaitSource();
    ASSERT_GE(source.fd, 0) << "something to wait on while opening";
    pollfd p{source.fd, static_cast<short>(source.forWrite ? POLLOUT : POLLIN), 0};
    ::poll(&p, 1, 25);
    why = line.ContinueOpen();
  }
  ASSERT_EQ(why, "");
  ASSERT_TRUE(line.IsOpen());
  EXPECT_TRUE(line.Carrier());
  ASSERT_TRUE(server.Accept());

  // Given up while under way: nothing is left open or opening.
  TelnetLine abandoned("localhost:" + std::to_string(server.port()));
  ASSERT_EQ(abandoned.StartOpen(), "");
  abandoned.Close();
  EXPECT_FALSE(abandoned.Opening());
  EXPECT_FALSE(abandoned.IsOpen());
}

TEST_F(TelnetLineTest, AnUnknownNameFailsWithTheResolversReason) {
  TelnetLine line("no-such-host.invalid:23");
  std::string why = line.Open();
  EXPECT_NE(why, "");
  EXPECT_FALSE(line.IsOpen());
  EXPECT_FALSE(line.Opening());
}

TEST_F(TelnetLineTest, DroppingDtrHangsUp) {
  TelnetTestServer server;
  TelnetLine line("127.0.0.1:" + std::to_string(server.port()));
  Connect(server, line);
  line.SetDtr(true);
  EXPECT_TRUE(line.Carrier());
  line.SetDtr(false);
  EXPECT_FALSE(line.Carrier());
  ASSERT_TRUE(Exchange(server, line, [&] { return server.clientGone; }));
}

TEST_F(TelnetLineTest, KeepsWhatTheSocketDidNotTakeAndSendsItLater) {
  TelnetTestServer server;
  server.SetReceiveBuffer(4096);
  TelnetLine line("127.0.0.1:" + std::to_string(server.port()));
  Connect(server, line);
  int small = 4096;
  ::setsockopt(line.ReadFd(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);

  // Write until the line takes no more while the server reads nothing.
  server.readPaused = true;
  std::string expected;
  std::string block;
  for (int i = 0; i < 1000; ++i) block.push_back(static_cast<char>(i * 7));  // IACs included
  for (int rounds = 0; rounds < 100000; ++rounds) {
    std::size_t taken = WriteText(line, block);
    expected.append(block, 0, taken);
    if (taken < block.size()) break;
  }
  EXPECT_TRUE(line.WantsWritable());
  EXPECT_EQ(WriteText(line, block), 0u) << "full: the sender must wait";

  server.readPaused = false;
  ASSERT_TRUE(Exchange(server, line, [&] { return server.data.size() >= expected.size(); }));
  EXPECT_EQ(server.data.size(), expected.size());
  EXPECT_TRUE(server.data == expected) << "the queued bytes arrive whole and in order";
  EXPECT_FALSE(line.WantsWritable());
}

// Requests that each draw an answer: options we refuse, the window size
// turned off and on, the terminal type asked for.
std::string RequestsThatDrawAnswers() {
  const std::string one = std::string("\xFF\xFD\x63\xFF\xFB\x62") +           // DO 99, WILL 98
                          "\xFF\xFE\x1F\xFF\xFD\x1F" +                        // DONT, DO NAWS
                          std::string("\xFF\xFA\x18\x01\xFF\xF0", 6);         // TTYPE SEND
  std::string many;
  for (int i = 0; i < 512; ++i) many += one;
  return many;
}

TEST_F(TelnetLineTest, AServerThatAsksWithoutEndAndReadsNothingIsReadNoFurther) {
  TelnetTestServer server;
  server.SetReceiveBuffer(4096);
  TelnetLine line("127.0.0.1:" + std::to_string(server.port()));
  Connect(server, line);
  server.readPaused = true;

  const std::string requests = RequestsThatDrawAnswers();
  constexpr std::size_t kFloodLimit = 64u << 20;
  std::size_t flooded = 0;
  std::size_t mostQueued = 0;
  int refused = 0;  // rounds in a row in which the server could send nothing
  while (flooded < kFloodLimit && refused < 50) {
    ssize_t n = ::send(server.clientFd(), requests.data(), requests.size(),
                       MSG_DONTWAIT | MSG_NOSIGNAL);
    refused = n > 0 ? 0 : refused + 1;
    if (n > 0) flooded += static_cast<std::size_t>(n);
    std::uint8_t chunk[1024];
    for (std::size_t got; (got = line.Read(chunk)) > 0;) received.append(chunk, chunk + got);
    mostQueued = std::max(mostQueued, line.QueuedForSend());
    if (n <= 0) ::poll(nullptr, 0, 2);
  }
  EXPECT_LE(mostQueued, kTelnetQueueBound) << "answers piled up without limit";
  EXPECT_LE(line.QueuedReceived(), kTelnetReadChunk);
  EXPECT_LT(flooded, kFloodLimit) << "the server was never held back";
  EXPECT_FALSE(line.WantsReadable()) << "a wait for input would wake at once";
  EXPECT_TRUE(line.Carrier()) << "a slow reader is no reason to hang up";
  EXPECT_EQ(received, "");

  // Once the server takes its answers (read raw here: the test server's
  // own answers would wait on its full socket), the line reads on.
  bool readingAgain = false;
  for (int round = 0; round < 2000 && !readingAgain; ++round) {
    char sink[65536];
    while (::recv(server.clientFd(), sink, sizeof sink, MSG_DONTWAIT) > 0) {
    }
    std::uint8_t chunk[1024];
    line.Read(chunk);
    readingAgain = line.WantsReadable();
    if (!readingAgain) ::poll(nullptr, 0, 1);
  }
  EXPECT_TRUE(readingAgain);
  EXPECT_TRUE(line.Carrier());
}

TEST_F(TelnetLineTest, CompressionTheServerStartsUnaskedHangsUp) {
  TelnetTestServer server;
  TelnetLine line("127.0.0.1:" + std::to_string(server.port()));
  Connect(server, line);
  // COMPRESS2's start, never agreed to, then bytes that would inflate.
  server.SendData("before");
  server.SendRaw(std::string("\xFF\xFA\x56\xFF\xF0", 5) + std::string(64, '\x78'));
  ASSERT_TRUE(Exchange(server, line, [&] { return !line.Carrier(); }));
  EXPECT_EQ(received, "before");
  EXPECT_NE(line.DropReason().find("compressed"), std::string::npos) << line.DropReason();
}

// A subnegotiation payload of exactly `size` bytes for MSSP whose last
// value runs to its end: libtelnet 0.21's MSSP reader then reads the byte
// after its buffer when the buffer is of that size. Framed for the wire
// (no 255 in the payload).
std::string FullMsspSubnegotiation(std::size_t size) {
  std::string payload = "\x01NAME\x02";
  payload.append(size - payload.size(), 'v');
  return "\xFF\xFA\x46" + payload + "\xFF\xF0";
}

// libtelnet's subnegotiation buffer grows through these sizes; a payload
// that fills one exactly is the one its reader overruns. Run under
// valgrind as well (see tests/CMakeLists.txt): the system's libtelnet is
// not built with AddressSanitizer, so only memcheck sees its reads.
TEST_F(TelnetLineTest, SubnegotiationsNeverAgreedToReachNoParser) {
  TelnetTestServer server;
  TelnetLine line("127.0.0.1:" + std::to_string(server.port()));
  Connect(server, line);
  std::string expected;
  for (std::size_t size : {512u, 2048u, 8192u, 16384u}) {
    server.SendRaw(FullMsspSubnegotiation(size));
    const std::string text = "after " + std::to_string(size) + "\r\n";
    server.SendData(text);
    expected += text;
  }
  // Environment and ZMP payloads that end where their readers look further.
  server.SendRaw(std::string("\xFF\xFA\x27\x00\x00NAME\x02\xFF\xF0", 11));
  server.SendRaw(std::string("\xFF\xFA\x5D" "cmd\x00" "arg\xFF\xF0", 12));
  server.SendData("end");
  expected += "end";
  ASSERT_TRUE(Exchange(server, line, [&] { return received.size() >= expected.size(); }));
  EXPECT_EQ(received, expected);
  EXPECT_TRUE(line.Carrier());
}

TEST_F(TelnetLineTest, TheTerminalTypeIsToldOnlyOnceAgreed) {
  TelnetTestServer server;
  server.readPaused = true;  // the wire is read raw here, our offers unanswered
  TelnetLine line("127.0.0.1:" + std::to_string(server.port()));
  ASSERT_EQ(line.Open(), "");
  ASSERT_TRUE(server.Accept());
  std::string wire;
  auto readWire = [&] {
    char sink[4096];
    for (ssize_t n; (n = ::recv(server.clientFd(), sink, sizeof sink, MSG_DONTWAIT)) > 0;)
      wire.append(sink, static_cast<std::size_t>(n));
  };
  const std::string answer("\xFF\xFA\x18\x00" "ANSI\xFF\xF0", 10);

  server.SendRaw(std::string("\xFF\xFA\x18\x01\xFF\xF0", 6));  // TTYPE SEND, never agreed
  server.SendData("hello");
  ASSERT_TRUE(Exchange(server, line, [&] { return received == "hello"; }));
  readWire();
  EXPECT_EQ(wire.find("\xFF\xFA\x18"), std::string::npos) << "answered a question never agreed to";

  // Agreed, and asked in the same read as the agreement: answered.
  server.SendRaw(std::string("\xFF\xFD\x18\xFF\xFA\x18\x01\xFF\xF0", 9));
  ASSERT_TRUE(Exchange(server, line, [&] {
    readWire();
    return wire.find(answer) != std::string::npos;
  }));
}

}  // namespace
}  // namespace corvane
