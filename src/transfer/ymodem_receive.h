#pragma once
// YMODEM receive: 128- and 1024-byte blocks in either check mode. In batch
// mode each file is introduced by a header block (number 0) that names it
// and gives its size, and an empty header block ends the batch.

#include <string>

#include "transfer/transfer_status.h"

namespace corvane {

struct Terminal;
class TransferFile;

// Single-file mode writes into `file` (created by the caller); batch mode
// creates each file named by a header in `directory` (the name reduced to a
// plain name, see PlainReceivedName) and uses `file` for it. Returns the
// result code: 0 for a single file, 5000 at the normal end of a batch.
int ReceiveYmodem(Terminal& t, bool batch, TransferFile& file, TransferCounters& c,
                  const std::string& directory = ".");

// The size field of a header block: the decimal digits after the name's
// NUL, up to the next NUL or blank. Nothing (no field, or a field that is
// not a plain number) gives no size.
struct DeclaredSize {
  bool known = false;
  long long bytes = 0;
};
DeclaredSize ParseDeclaredSize(std::string_view field);

}  // namespace corvane
