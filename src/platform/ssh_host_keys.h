#pragma once
// The server's host key against what the player knows, the way OpenSSH
// weighs it: a key on record for the host lets the session go on, a host
// never seen is put to the player with the key's SHA256 fingerprint, and
// a host whose key differs from the one on record is refused with both
// fingerprints named.

#include <string>
#include <vector>

#include "platform/ssh_target.h"

struct ssh_session_struct;
struct ssh_key_struct;

namespace corvane {

struct SshFiles;

enum class HostKeyVerdict { Known, Unknown, Refused };

struct HostKeyCheck {
  HostKeyVerdict verdict = HostKeyVerdict::Refused;
  std::string hostName;     // as the known-hosts files write it: "host" or "[host]:port"
  std::string keyType;      // "ssh-ed25519"
  std::string fingerprint;  // "SHA256:..."
  std::string message;      // why it was refused
};

// After the key exchange, before anything of ours is sent.
HostKeyCheck CheckServerHostKey(ssh_session_struct* session, const SshTarget& target, const SshFiles& files);

// How the known-hosts files name a host: bare on port 22, else "[host]:port".
std::string KnownHostsName(const SshTarget& target);

// "SHA256:..." of a key, as ssh-keygen -l prints it; "" when it cannot be made.
std::string KeyFingerprint(ssh_key_struct* key);

// The fingerprints of the keys of one type (ssh_keytypes_e) the file
// holds for a host, hashed host names included.
std::vector<std::string> KnownFingerprints(const std::string& file, const std::string& hostName, int keyType);

}  // namespace corvane
