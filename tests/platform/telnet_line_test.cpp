#include "platform/telnet_line.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <libtelnet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>

#include "telnet_test_server.h"

namespace corvane {
namespace {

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
  int holder = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(holder, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length), 0);

  TelnetLine line("127.0.0.1:" + std::to_string(ntohs(address.sin_port)));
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

}  // namespace
}  // namespace corvane
