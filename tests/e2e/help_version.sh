#!/usr/bin/env bash
# --help and --version work without a terminal, a configuration file or a
# dialing directory, and exit 0.
bin=$1 src=$2
source "$src/tests/e2e/lib.bash"

mkdir -p "$E2E_TMP/empty"
cd "$E2E_TMP/empty"
setsid "$bin" --help < /dev/null > "$E2E_TMP/help" 2>&1 || fail "--help exited $?: $(cat "$E2E_TMP/help")"
for text in "telnet HOST[:PORT]" "port N" "speed N" "usize N" VERADA.LST CRVN.CFG "Alt-B" "Alt-X"; do
  grep -qF -- "$text" "$E2E_TMP/help" || fail "--help does not mention $text"
done
TERM=dumb setsid "$bin" --version < /dev/null > "$E2E_TMP/version" 2>&1 || fail "--version exited $?"
[ "$(cat "$E2E_TMP/version")" = "Corvane v1.00" ] || fail "--version printed: $(cat "$E2E_TMP/version")"
# A failed write is not a success.
if [ -w /dev/full ] && setsid "$bin" --help < /dev/null > /dev/full 2>/dev/null; then
  fail "--help into a full device exited 0"
fi
echo "PASS"
