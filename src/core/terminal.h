#pragma once
// The one context every feature receives: the host services and the state
// of each subsystem. A test builds a fresh Terminal; nothing is global.

#include "ansi/ansi_state.h"
#include "capture/capture_state.h"
#include "core/core_state.h"
#include "core/input_line.h"
#include "core/scrollback_view.h"
#include "dialer/connection.h"
#include "dialer/dial_directory.h"
#include "macros/macro_state.h"
#include "macros/trade_settings.h"
#include "platform/host.h"
#include "receive/receive_state.h"
#include "sectors/sector_state.h"
#include "screen/screen.h"
#include "script/script_state.h"
#include "serial/serial_port.h"
#include "shell/shell_state.h"
#include "transfer/transfer_state.h"

namespace corvane {

struct Terminal {
  explicit Terminal(Host h) : host(h) { serial.clock = h.clock; }

  Host host;
  SerialPort serial;
  Screen screen;
  CoreState core;
  AnsiState ansi;
  CaptureState capture;
  ShellState shell;
  DialDirectory dial;
  ConnectionState connection;
  InputLineState input;
  TradeSettings trade;
  MacroState macros;
  TransferState transfer;
  SectorAnalysisState sectors;
  ScrollbackViewState scrollView;
  ReceiveState receive;
  ScriptState scripts;

  // When the console last drew, for the draw throttle.
  std::int64_t lastShowMs = -1000;
  std::uint64_t shownVersion = ~0ull;
};

}  // namespace corvane
