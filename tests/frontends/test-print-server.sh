#!/usr/bin/env bash
# A print server of the tests' own: cupsd listening only on DIR/cups.sock, with one
# queue QUEUE that prints through cups-pdf into PDF files in DIR/out, the way a job
# goes to a real printer. The machine's own print server and queues are left alone;
# a client reaches this one with CUPS_SERVER=DIR/cups.sock.
#
#   test-print-server.sh start DIR QUEUE
#   test-print-server.sh stop DIR QUEUE
set -euo pipefail
action=${1:?start or stop}
dir=${2:?folder of the server}
queue=${3:?queue name}
export CUPS_SERVER=$dir/cups.sock
export LC_ALL=C
# cups-pdf reads the settings of a queue of its own from here only.
queue_settings=/etc/cups/cups-pdf-$queue.conf

fail() {
  echo "test print server: $*" >&2
  exit 1
}

stop_server() {
  if [ -f "$dir/cupsd.pid" ]; then
    local pid
    pid=$(cat "$dir/cupsd.pid")
    # Only the cupsd this script started on this folder, even if the number was reused.
    if tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF "$dir/cupsd.conf"; then
      kill "$pid"
      for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
      if kill -0 "$pid" 2>/dev/null; then kill -9 "$pid"; fi
    fi
  fi
  rm -f "$queue_settings"
  rm -rf "$dir"
}

start_server() {
  [ "$(id -u)" -eq 0 ] ||
    fail "must run as root: cups-pdf prints only for a cupsd run as root, and reads its queue's settings from /etc/cups"
  local cupsd
  cupsd=$(PATH=$PATH:/usr/sbin:/sbin command -v cupsd) ||
    fail "cupsd is not installed; scripts/setup.sh installs it (package cups)"
  [ -x /usr/lib/cups/backend/cups-pdf ] ||
    fail "cups-pdf is not installed; scripts/setup.sh installs it (package printer-driver-cups-pdf)"
  command -v lpadmin >/dev/null || fail "lpadmin is not installed; scripts/setup.sh installs it (package cups)"

  # Whatever an interrupted run left behind.
  stop_server
  mkdir -p "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log" "$dir/out"
  # Filters run as lp and read the jobs from here.
  chmod 755 "$dir"
  cat >"$dir/cupsd.conf" <<EOF
Listen $dir/cups.sock
Browsing No
WebInterface No
LogLevel warn
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess default
  JobPrivateValues default
  SubscriptionPrivateAccess default
  SubscriptionPrivateValues default
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
  cat >"$dir/cups-files.conf" <<EOF
ServerRoot $dir
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
EOF
  cat >"$queue_settings" <<EOF
Out $dir/out
AnonDirName $dir/out
Spool $dir/cups-pdf-spool
Log $dir/log
EOF

  setsid "$cupsd" -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" </dev/null >"$dir/log/cupsd.out" 2>&1 &
  local pid=$!
  echo "$pid" >"$dir/cupsd.pid"
  for _ in $(seq 100); do
    lpstat -r 2>/dev/null | grep -q 'is running' && break
    kill -0 "$pid" 2>/dev/null ||
      fail "cupsd stopped at once: $(cat "$dir/log/cupsd.out" "$dir/log/error_log" 2>/dev/null | tail -n 5)"
    sleep 0.1
  done
  lpstat -r 2>/dev/null | grep -q 'is running' || fail "cupsd did not answer on $CUPS_SERVER within 10 s"

  local model
  model=$(lpinfo -m | awk '/CUPS-PDF_opt\.ppd/ { print $1; exit }')
  [ -n "$model" ] || fail "cupsd knows no cups-pdf driver (lpinfo -m)"
  # lpadmin warns that drivers are deprecated, which is said only when it fails.
  local said
  said=$(lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -m "$model" 2>&1) ||
    fail "lpadmin could not add the queue $queue: $said"
  lpstat -p "$queue" | grep -q enabled || fail "the queue $queue is not enabled: $(lpstat -p "$queue")"
  echo "cupsd $pid on $CUPS_SERVER, queue $queue into $dir/out"
}

case $action in
start) start_server ;;
stop) stop_server ;;
*) fail "unknown action $action (start or stop)" ;;
esac
