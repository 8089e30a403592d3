/*
 * Checks an SSH server's host key through libssh's known-hosts lookup and fills a HostKeyCheck
 * with the name, key type, SHA-256 fingerprint and, where set, a verdict or message. For the known
 * and unknown results the verdict alone is set. A changed key, a key of another type or a failed
 * lookup gets a message instead. For a changed key, both known-hosts files are also scanned for
 * recorded keys of the offered type under that name, so the warning can show the old fingerprints
 * beside the new one.
 */
#include "platform/ssh_host_keys.h"

#include <libssh/libssh.h>

#include <fstream>

#include "platform/ssh_line.h"

namespace corvane {

std::string KnownHostsName(const SshTarget& target) {
  // A non-default port uses the bracketed form: host h on port 2222 gives "[h]:2222".
  if (target.port == kSshDefaultPort) return target.host;
  return "[" + target.host + "]:" + std::to_string(target.port);
}

std::string KeyFingerprint(ssh_key key) {
  unsigned char* hash = nullptr;
  std::size_t length = 0;
  // Any hashing failure gives an empty fingerprint.
  if (ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &length) != SSH_OK) return {};
  char* text = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, length);
  ssh_clean_pubkey_hash(&hash);
  if (text == nullptr) return {};
  std::string fingerprint(text);
  ssh_string_free_char(text);
  return fingerprint;
}

std::vector<std::string> KnownFingerprints(const std::string& file, const std::string& hostName, int keyType) {
  std::vector<std::string> found;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t start = line.find_first_not_of(" \t");
    // Comments, blank lines and marked lines (@revoked, @cert-authority)
    // name no plain key.
    if (start == std::string::npos || line[start] == '#' || line[start] == '@') continue;
    ssh_knownhosts_entry* entry = nullptr;
    // The line is parsed against hostName, so only entries for that host give a result.
    if (ssh_known_hosts_parse_line(hostName.c_str(), line.c_str() + start, &entry) == SSH_OK && entry != nullptr) {
      // Only keys of the offered type are listed, so they compare directly with the offered
      // fingerprint.
      if (entry->publickey != nullptr && ssh_key_type(entry->publickey) == keyType)
        found.push_back(KeyFingerprint(entry->publickey));
    }
    ssh_knownhosts_entry_free(entry);
  }
  return found;
}

HostKeyCheck CheckServerHostKey(ssh_session session, const SshTarget& target, const SshFiles& files) {
  HostKeyCheck check;
  check.hostName = KnownHostsName(target);
  ssh_key key = nullptr;
  if (ssh_get_server_publickey(session, &key) != SSH_OK || key == nullptr) {
    check.message = "the server showed no host key";
    return check;
  }
  // The type is kept as an int because the key is freed before the switch below.
  const int type = ssh_key_type(key);
  check.keyType = ssh_key_type_to_char(ssh_key_type(key));
  check.fingerprint = KeyFingerprint(key);
  ssh_key_free(key);

  switch (ssh_session_is_known_server(session)) {
    case SSH_KNOWN_HOSTS_OK:
      check.verdict = HostKeyVerdict::Known;
      return check;
    case SSH_KNOWN_HOSTS_NOT_FOUND:
    case SSH_KNOWN_HOSTS_UNKNOWN:
      check.verdict = HostKeyVerdict::Unknown;
      return check;
    case SSH_KNOWN_HOSTS_CHANGED: {
      std::string known;
      // A file with an empty name is skipped; with no matches, the message shows "?".
      for (const std::string* file : {&files.userKnownHosts, &files.ownKnownHosts}) {
        if (file->empty()) continue;
        for (const std::string& fingerprint : KnownFingerprints(*file, check.hostName, type))
          known += (known.empty() ? "" : ", ") + fingerprint + " (in " + *file + ")";
      }
      check.message = "WARNING: the host key of " + check.hostName +
                      " has CHANGED. Someone may be listening in, or the host was set up anew. Known " +
                      check.keyType + " key: " + (known.empty() ? "?" : known) + "; offered now: " +
                      check.fingerprint + ". Not connected: nothing was sent. If the change is expected, "
                      "remove the old key from that file.";
      return check;
    }
    case SSH_KNOWN_HOSTS_OTHER:
      check.message = "WARNING: the host key of " + check.hostName + " is of another type (" + check.keyType +
                      ", " + check.fingerprint +
                      ") than the one on record. Not connected: nothing was sent.";
      return check;
    default: {
      const char* error = ssh_get_error(session);
      check.message = std::string("cannot check the host key: ") + (error != nullptr ? error : "?");
      return check;
    }
  }
}

}  // namespace corvane
