// What a directory number stands for: a modem's number, a telnet address
// or an SSH one.
#include "dialer/dial_entry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace corvane {
namespace {

TEST(TelnetTargetOf, TelnetAddressesInEitherFormAndModemNumbersLeftAlone) {
  struct Case {
    const char* number;
    std::optional<std::string> target;
    bool looksLikeTelnet;
  };
  const Case cases[] = {
      {"telnet://127.0.0.1:2002", "127.0.0.1:2002", true},
      {"telnet://bbs.example.org", "bbs.example.org:23", true},
      {"TELNET://bbs.example.org:2323/", "bbs.example.org:2323", true},
      {"telnet://[::1]:2323", "[::1]:2323", true},
      {"localhost:2002", "localhost:2002", true},
      {"[::1]:23", "[::1]:23", true},
      {"telnet://host:99999", std::nullopt, true},  // written as telnet, but not an address
      {"telnet://", std::nullopt, true},
      {"host:", std::nullopt, true},
      {"a:b:c", std::nullopt, true},
      {"555-1212", std::nullopt, false},
      {"9,,555-1212", std::nullopt, false},
      {"*70,1-800-555-1212", std::nullopt, false},
      {"", std::nullopt, false},
      // SSH: the user goes with the place; port 22 unless given.
      {"ssh://rex@bbs.example.org", "ssh://rex@bbs.example.org:22", true},
      {"SSH://rex@bbs.example.org:2222/", "ssh://rex@bbs.example.org:2222", true},
      {"ssh://me@home.example@bbs.example.org:22", "ssh://me@home.example@bbs.example.org:22", true},
      {"ssh://rex@[::1]:2200", "ssh://rex@[::1]:2200", true},
      {"ssh://rex@[::1]", "ssh://rex@[::1]:22", true},
      {"ssh://bbs.example.org", std::nullopt, true},  // no user
      {"ssh://@bbs.example.org", std::nullopt, true},
      {"ssh://rex@", std::nullopt, true},
      {"ssh://rex@host:0", std::nullopt, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TelnetTargetOf(c.number), c.target) << c.number;
    EXPECT_EQ(LooksLikeTelnet(c.number), c.looksLikeTelnet) << c.number;
  }
}

TEST(SameTelnetTarget, SameHostAndPortHoweverWritten) {
  EXPECT_TRUE(SameTelnetTarget("bbs.example.org", "BBS.EXAMPLE.ORG:23"));
  EXPECT_TRUE(SameTelnetTarget("[::1]:23", "::1"));
  EXPECT_FALSE(SameTelnetTarget("bbs.example.org:23", "bbs.example.org:2323"));
  EXPECT_FALSE(SameTelnetTarget("localhost:2002", "127.0.0.1:2002"));
  EXPECT_FALSE(SameTelnetTarget("h:0", "h:0"));
  EXPECT_TRUE(SameTelnetTarget("ssh://rex@BBS.example.org:22", "ssh://rex@bbs.example.org"));
  EXPECT_FALSE(SameTelnetTarget("ssh://rex@bbs.example.org", "ssh://Rex@bbs.example.org"));
  EXPECT_FALSE(SameTelnetTarget("ssh://rex@bbs.example.org:22", "bbs.example.org:22"));
}

}  // namespace
}  // namespace corvane
