// The carrier of a line without modem-status wires, as the modem's result
// lines tell it.
#include "platform/modem_results.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane {
namespace {

void Feed(ModemResults& r, std::string_view text) {
  r.Take(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

TEST(ModemResults, CarrierFollowsWholeResultLines) {
  struct Case {
    const char* received;
    bool carrier;
    bool saidNoCarrier;
  };
  const Case cases[] = {
      {"", false, false},                                   // absent at start
      {"\r\nOK\r\n", false, false},
      {"\r\nCONNECT 9600\r\n", true, false},
      {"\r\nCONNECT\r\n", true, false},
      {"\r\nCONNECT 14400/ARQ/V42BIS\r\n", true, false},
      {"CONNECT 2400\r", true, false},                      // CR alone ends it
      {"\r\nCONNECT 9600\r\nWelcome\r\n\r\nNO CARRIER\r\n", false, true},
      {"\r\nBUSY\r\n", false, false},
      {"\r\nCONNECT 9600", false, false},                   // not ended yet
      {"\r\nCONNECTED TO THE GAME\r\n", false, false},      // another word
      {"\r\nConnect 9600\r\n", false, false},               // modems write upper case
      {"You said NO CARRIER\r\n", false, false},            // not a line of its own
      {"\r\n\x1b[32mCONNECT 9600\r\n", false, false},       // coloured game text
      {"\r\n  NO CARRIER  \r\n", false, true},
  };
  for (const Case& c : cases) {
    ModemResults r;
    Feed(r, c.received);
    EXPECT_EQ(r.Carrier(), c.carrier) << c.received;
    EXPECT_EQ(r.SaidNoCarrier(), c.saidNoCarrier) << c.received;
  }
}

TEST(ModemResults, ResultsSplitAcrossReadsAndOverlongLines) {
  ModemResults r;
  Feed(r, "\r\nCONN");
  Feed(r, "ECT 96");
  EXPECT_FALSE(r.Carrier());
  Feed(r, "00\r\n");
  EXPECT_TRUE(r.Carrier());

  // A long line of game text that ends in the words is not a result.
  Feed(r, std::string(200, 'x') + "NO CARRIER\r\n");
  EXPECT_TRUE(r.Carrier());
  Feed(r, "NO CARRIER\n");
  EXPECT_FALSE(r.Carrier());

  r.Reset();
  EXPECT_FALSE(r.Carrier());
  EXPECT_FALSE(r.SaidNoCarrier());
}

}  // namespace
}  // namespace corvane
