#!/usr/bin/env bash
# Both standalone applications as a user starts and ends them, on a virtual display of this
# script's own and each with a fresh HOME:
# - against a private JACK server (dummy backend, its own server name): the JACK client is
#   named after the product and has its two outputs; SIGTERM, and in a second run SIGINT,
#   end it with status 0 within a few seconds, its client closed (the server logs no broken
#   pipe), and the settings file then holds the processor's own state, which brings back the
#   wavetable that a state seeded before the start carried, and the window position; both
#   at once have clients of their own names;
# - without any audio device: the window shows the editor (a screenshot that is not blank),
#   standard error says once that no audio device could be opened (where the machine has no
#   sound card), and SIGTERM ends it cleanly, leaving its settings file.
# Usage: standalone_e2e.sh <Morvex binary> <Quandrel binary> <standalone_state_tool>
# Exit status 77 (skipped) when a program it needs is not installed. E2E_KEEP=1 keeps the
# folder with the logs, settings files and screenshots.
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 <Morvex binary> <Quandrel binary> <standalone_state_tool>" >&2
    exit 2
fi
declare -A binary=([Morvex]="$1" [Quandrel]="$2")
tool="$3"

for program in jackd jack_lsp Xvfb xdotool xwininfo import convert; do
    if ! command -v "$program" > /dev/null; then
        echo "SKIP: $program is not installed (scripts/deps.sh installs it)"
        exit 77
    fi
done

work="$(mktemp -d)"
# The processes this script started and has not yet seen end; only these are ever killed.
declare -A pids=()
cleanup() {
    local pid
    for pid in "${!pids[@]}"; do
        kill "$pid" 2> /dev/null || true
        wait "$pid" 2> /dev/null || true
    done
    [ -n "${E2E_KEEP:-}" ] && echo "kept $work" || rm -rf "$work"
}
trap cleanup EXIT

# Waits for a process of ours to end; sets reaped_status.
reap() {
    reaped_status=0
    wait "$1" 2> /dev/null || reaped_status=$?
    unset "pids[$1]"
}

# True while the process runs (an ended one that is not yet reaped does not count).
is_running() {
    local stat
    stat="$(cat "/proc/$1/stat" 2> /dev/null)" || return 1
    stat="${stat##*) }"
    [[ "$stat" != Z* ]]
}

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Polls a command for up to $1 seconds.
wait_for() {
    local seconds="$1"
    shift
    local end=$((SECONDS + seconds))
    until "$@" > /dev/null 2>&1; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.2
    done
}

# The virtual display.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1600x1100x24 3> "$work/display" > "$work/xvfb.log" 2>&1 &
pids[$!]=Xvfb
wait_for 10 test -s "$work/display" || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(cat "$work/display")"

# The JACK server, private to this run.
server="morvex-e2e-$$"
jackd --no-realtime --name "$server" -d dummy --rate 48000 --period 256 > "$work/jackd.log" 2>&1 &
jackd_pid=$!
pids[$jackd_pid]=jackd
wait_for 10 jack_lsp --server "$server" || { echo "FAIL: jackd did not start"; cat "$work/jackd.log"; exit 1; }

# Starts an application with a fresh HOME (prepared by the caller) and the given JACK server;
# sets app_pid.
start_app() {
    local name="$1" home="$2" jack_server="$3"
    HOME="$home" JACK_DEFAULT_SERVER="$jack_server" "${binary[$name]}" \
        > "$home/stdout.log" 2> "$home/stderr.log" &
    app_pid=$!
    pids[$app_pid]="$name"
}

# Sends the signal and waits for the exit; checks status 0 within a few seconds.
quit_app() {
    local name="$1" signal="$2" home="$3"
    local start end status
    start=$(date +%s%N)
    kill "-$signal" "$app_pid"
    for _ in $(seq 100); do
        is_running "$app_pid" || break
        sleep 0.1
    done
    end=$(date +%s%N)
    if is_running "$app_pid"; then
        fail "$name did not quit within 10 s of SIG$signal"
        kill -KILL "$app_pid" 2> /dev/null || true
    fi
    reap "$app_pid"
    status=$reaped_status
    echo "$name quit $(((end - start) / 1000000)) ms after SIG$signal, status $status"
    [ "$status" -eq 0 ] || { fail "$name exited with status $status after SIG$signal"; sed 's/^/    /' "$home/stderr.log"; }
}

client_ports() {
    jack_lsp --server "$server" | grep "^$1:" || true
}

has_two_ports() {
    [ "$(client_ports "$1" | wc -l)" -ge 2 ]
}

has_no_ports() {
    [ -z "$(client_ports "$1")" ]
}

# Whether the port is connected to the given one.
is_connected() {
    jack_lsp --server "$server" -c "$1" | grep -qx "[[:space:]]*$2"
}

run_with_jack() {
    local name="$1" signal="$2"
    local lower="${name,,}" home="$work/jack-$name-$signal"
    local settings="$home/.config/$name.settings"
    mkdir -p "$home"
    echo "== $name against JACK, ended by SIG$signal"

    "$tool" seed "$lower" "$settings" || { fail "cannot seed $settings"; return; }

    local log_lines
    log_lines=$(wc -l < "$work/jackd.log")
    start_app "$name" "$home" "$server"

    if ! wait_for 20 has_two_ports "$name"; then
        fail "$name's JACK client did not appear; the server lists:"
        jack_lsp --server "$server" | sed 's/^/    /'
    fi
    local ports
    ports="$(client_ports "$name" | sort | tr '\n' ' ')"
    [ "$ports" = "$name:out_1 $name:out_2 " ] || fail "$name's JACK ports are '$ports'"
    if jack_lsp --server "$server" | grep -q '^JUCEJack:'; then
        fail "a client named JUCEJack is on the server"
    fi
    # The device is open: its outputs play into the server's playback ports.
    for i in 1 2; do
        wait_for 10 is_connected "$name:out_$i" "system:playback_$i" \
            || fail "$name:out_$i is not connected to system:playback_$i"
    done

    quit_app "$name" "$signal" "$home"

    wait_for 5 has_no_ports "$name" || fail "$name's ports outlived it"
    if tail -n "+$((log_lines + 1))" "$work/jackd.log" | grep -qi 'broken pipe'; then
        fail "$name left its JACK client open: the server logged"
        tail -n "+$((log_lines + 1))" "$work/jackd.log" | sed 's/^/    /'
    fi
    if grep -q "No audio device could be opened" "$home/stderr.log"; then
        fail "$name reported no audio device although the JACK server runs"
    fi

    "$tool" check "$lower" "$settings" || fail "$name's settings do not hold its state with the wavetable"
    grep -q 'name="windowX"' "$settings" || fail "$name's settings hold no window position"
    grep -q 'name="openAllMidiInputs" val="1"' "$settings" \
        || fail "$name's settings do not record that its MIDI inputs follow the devices"
}

# The window id of the application's main window, once it is shown.
find_window() {
    xdotool search --onlyvisible --pid "$app_pid" --name "^$1\$" 2> /dev/null | head -n 1
}

window_shown() {
    [ -n "$(find_window "$1")" ]
}

run_window() {
    local name="$1"
    local home="$work/window-$name"
    mkdir -p "$home"
    echo "== $name window, no audio device"

    # A JACK server name that nothing serves: the application finds no JACK device.
    start_app "$name" "$home" "no-server-$$"

    local window=""
    wait_for 20 window_shown "$name" || true
    window="$(find_window "$name")"
    if [ -z "$window" ]; then
        fail "$name showed no window"
    else
        xwininfo -id "$window" | grep -E 'Width|Height' | tr -s ' ' | sed "s/^/    $name window/"
        # The editor paints soon after the window maps; take the first picture with content.
        local shot="$work/$name.png" colours=0
        for _ in $(seq 25); do
            if import -window "$window" "$shot" 2> /dev/null; then
                colours=$(convert "$shot" -format '%k' info: 2> /dev/null || echo 0)
                [ "$colours" -gt 16 ] && break
            fi
            sleep 0.2
        done
        echo "    $name screenshot: $colours colours"
        [ "$colours" -gt 16 ] || fail "$name's window looks blank ($colours colours)"
    fi

    quit_app "$name" TERM "$home"

    local settings="$home/.config/$name.settings"
    if [ ! -f "$settings" ]; then
        fail "$name left no settings file"
    else
        grep -q 'name="windowX"' "$settings" || fail "$name's settings hold no window position"
        grep -q 'name="openAllMidiInputs" val="1"' "$settings" \
            || fail "$name's first start did not leave its MIDI inputs following the devices"
    fi
    local notices
    notices=$(grep -c "^$name: No audio device could be opened" "$home/stderr.log" || true)
    if compgen -G "/dev/snd/pcmC*p" > /dev/null; then
        echo "    this machine has a sound card: the missing-device message is not expected"
    elif [ "$notices" -ne 1 ]; then
        fail "$name said $notices times on standard error that no audio device could be opened"
        sed 's/^/    /' "$home/stderr.log"
    fi
}

for name in Morvex Quandrel; do
    run_with_jack "$name" TERM
    run_with_jack "$name" INT
done

# Both at once: two clients of their own names, side by side.
echo "== Morvex and Quandrel together against JACK"
declare -A together_pid=()
for name in Morvex Quandrel; do
    mkdir -p "$work/together-$name"
    "$tool" seed-device "$work/together-$name/.config/$name.settings" || fail "cannot seed $name's settings"
    start_app "$name" "$work/together-$name" "$server"
    together_pid[$name]=$app_pid
done
for name in Morvex Quandrel; do
    wait_for 20 has_two_ports "$name" || fail "$name's JACK client did not appear beside the other"
done
for name in Morvex Quandrel; do
    app_pid=${together_pid[$name]}
    quit_app "$name" TERM "$work/together-$name"
done

kill "$jackd_pid"
reap "$jackd_pid"

for name in Morvex Quandrel; do
    run_window "$name"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "All end-to-end checks passed"
