// What a directory number stands for: a modem's number or a telnet address.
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
}

}  // namespace
}  // namespace corvane
