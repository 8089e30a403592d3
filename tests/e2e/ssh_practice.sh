#!/usr/bin/env bash
# The practice game over SSH, end to end: the real program in tmux reaches
# Debian's sshd on a loopback port (started here, the game its forced
# command), the unknown host key is accepted, the trade macro runs, the
# server's processes are killed mid-game, the drop is told and Alt-D's
# redial brings the game back. Needs root (sshd); skipped otherwise.
bin=$1 src=$2 build=$3
source "$src/tests/e2e/lib.bash"

if [ "$(id -u)" -ne 0 ] || [ ! -x /usr/sbin/sshd ]; then
  echo "SKIP: needs root and openssh-server"
  exit 0
fi
[ -x "$build/twsim_server" ] || fail "no practice game server at $build/twsim_server"

ssh_dir="$E2E_TMP/sshd" home="$E2E_TMP/home"
mkdir -p "$ssh_dir" "$home/.ssh" "$E2E_TMP/run" /run/sshd
ssh-keygen -q -t ed25519 -N '' -f "$ssh_dir/host_key"
ssh-keygen -q -t ed25519 -N '' -f "$home/.ssh/id_ed25519"
cp "$home/.ssh/id_ed25519.pub" "$ssh_dir/authorized_keys"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat > "$ssh_dir/sshd_config" <<CONF
Port $port
ListenAddress 127.0.0.1
HostKey $ssh_dir/host_key
PidFile none
UsePAM no
StrictModes no
PermitRootLogin yes
AuthorizedKeysFile $ssh_dir/authorized_keys
PrintMotd no
ForceCommand $build/twsim_server --stdio --seed 1 --calm
CONF
/usr/sbin/sshd -D -f "$ssh_dir/sshd_config" -E "$ssh_dir/log" &
E2E_SERVER_PID=$!
for i in $(seq 100); do
  python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" 2>/dev/null && break
  sleep 0.1
done
target="ssh://root@127.0.0.1:$port"
printf 'INIT\nDIAL;ATDT\nSSH board;%s\n' "$target" > "$E2E_TMP/run/VERADA.LST"

start_in_tmux "HOME='$home' SSH_AUTH_SOCK= '$bin' ssh root@127.0.0.1:$port"
wait_for "(Y/N)" 20
keys y
wait_for "(?=Help)?" 20
grep -q "127.0.0.1" "$E2E_TMP/run/KNOWN_HOSTS" || fail "the accepted key was not kept"

start_trade_macro
wait_for "=== ALT T- Tradewars Paired Port Trading. ALT Q Quits. ===" 10
moves=0 last=23
for ((i = 0; i < 600 && moves < 2; i++)); do
  sector=$(screen_text | grep -o ']:\[[0-9]*\] (?=Help)?' | tail -1 | tr -dc '0-9' || true)
  if [ -n "$sector" ] && [ "$sector" != "$last" ]; then
    moves=$((moves + 1))
    last=$sector
  fi
  sleep 0.1
done
[ "$moves" -ge 2 ] || fail "the macro made $moves moves over SSH"
keys M-q
wait_for "Exiting TRADE Macro" 30

# The server's processes for this session (not the listener) killed.
kill_tree() {
  local child
  for child in $(cat "/proc/$1/task/$1/children" 2>/dev/null); do kill_tree "$child"; done
  kill -9 "$1" 2>/dev/null || true
}
for child in $(cat "/proc/$E2E_SERVER_PID/task/$E2E_SERVER_PID/children"); do kill_tree "$child"; done
wait_for "Connection lost on $target" 20

keys M-c
keys M-d
wait_for "SSH board" 10
keys 2 Enter
wait_for "(?=Help)?" 30

keys M-x
code=$(wait_for_exit 15)
[ "$code" = "0" ] || fail "exit code $code"
echo "PASS"
