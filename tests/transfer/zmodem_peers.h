#pragma once
// Scripted ZMODEM far ends for the cases a real peer cannot produce on
// demand (a file that ends short, a name that must be refused, a receiver
// without CRC-32 or with a small buffer, a request to go back). They
// answer at once through a LoopLine.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fakes/loop_line.h"
#include "transfer/peers.h"
#include "transfer/zmodem_frames.h"
#include "transfer/zmodem_reader.h"

namespace corvane::testing {

// What the terminal sent, taken apart: headers, and the subpackets that
// follow a ZFILE, ZSINIT or ZDATA header.
struct WireItem {
  bool header = true;
  zmodem::Header h;
  zmodem::HeaderFormat format = zmodem::HeaderFormat::Hex;
  Bytes data;               // a subpacket's data
  std::uint8_t end = 0;     // and its frame end
  zmodem::Status status = zmodem::Status::Ok;
};

class WireParser {
 public:
  void Feed(std::string_view chunk);
  // The next whole item, if one has arrived.
  std::optional<WireItem> Take();
  // Looks for a header next, passing over data (a receiver that has just
  // asked to go back).
  void Hunt() { inData_ = false; }
  // Every raw byte fed.
  Bytes raw;

 private:
  Bytes pending_;
  bool inData_ = false;
  zmodem::HeaderFormat format_ = zmodem::HeaderFormat::Hex;
};

// A sender: on the terminal's ZRINIT it offers the next file (ZFILE),
// streams it from where ZRPOS asks, ends it with ZEOF, and ends the
// session with ZFIN and "OO".
class ZmodemPeerSender {
 public:
  struct File {
    std::string name;
    Bytes data;
    std::optional<std::uint64_t> declaredSize = {};  // nothing: the data's size
    bool sizeGiven = true;                      // false: the name alone
    bool allowResume = false;                   // ZCRESUM
    // The ZEOF position (nothing: the data's size), for a short ending.
    std::optional<std::uint32_t> endAt = {};
  };

  explicit ZmodemPeerSender(LoopLine& line);

  // "rz", CR and ZRQINIT, as a sender opens the session.
  void Open();

  std::vector<File> files;
  bool crc32 = true;
  // Stops after offering this many bytes of the first file and sends ZFIN
  // instead of the rest.
  std::optional<std::size_t> finishAfter;
  // May damage a subpacket before it goes out (index counts subpackets).
  std::function<void(int index, Bytes& wire)> tamper;

  std::vector<WireItem> seen;  // what the terminal sent
  int skips = 0;
  int crcRequests = 0;
  std::vector<std::uint32_t> requests;  // ZRPOS positions
  bool finished = false;               // the terminal answered ZFIN

 private:
  void OnItem(const WireItem& item);
  void Offer();
  void Stream(std::uint32_t from);
  void Send(const Bytes& wire);

  LoopLine& line_;
  WireParser parser_;
  zmodem::Escaper escaper_;
  std::size_t file_ = 0;
  bool offered_ = false;  // the current file was offered
  bool ended_ = false;    // and its ZEOF sent
  int subpackets_ = 0;
};

// A receiver: answers ZRQINIT with ZRINIT (its flags and buffer size),
// ZFILE with ZRPOS, acknowledges ZCRCQ and ZCRCW, keeps every file that
// ends with ZEOF and answers ZFIN.
class ZmodemPeerReceiver {
 public:
  explicit ZmodemPeerReceiver(LoopLine& line);

  std::uint8_t flags = zmodem::CANFDX | zmodem::CANOVIO | zmodem::CANFC32;
  std::uint16_t bufferSize = 0;
  // Asks once to go back to this position when the data passes it.
  std::optional<std::uint32_t> rewindAt;
  // What it already has of the first file: it asks ZCRC for that much,
  // then ZRPOS after it.
  Bytes resumeFrom;

  struct File {
    std::string name;
    Bytes data;
  };
  std::vector<File> files;
  std::vector<WireItem> seen;
  std::optional<std::uint32_t> crcAnswer;  // the sender's answer to ZCRC
  int acks = 0;
  bool finished = false;
  Bytes Raw() const { return parser_.raw; }

 private:
  void OnItem(const WireItem& item);
  void Reply(const zmodem::Header& h);

  LoopLine& line_;
  WireParser parser_;
  Bytes current_;
  std::string name_;
  std::uint32_t position_ = 0;
  bool rewound_ = false;
  bool skipData_ = false;  // after a rewind, until the next ZDATA
};

}  // namespace corvane::testing
