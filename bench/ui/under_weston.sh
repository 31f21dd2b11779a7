#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on Wayland: under weston's headless backend, on a socket of its own in a runtime folder of
# its own, with no X display; weston ends with the command. Exits 3 without weston.
#
#   under_weston.sh COMMAND [ARGUMENT...]
set -eu
command -v weston >/dev/null 2>&1 || { echo "weston is not installed: no Wayland figures" >&2; exit 3; }
runtime=$(mktemp -d)
chmod 700 "$runtime"
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket=musha-bench --idle-time=0 \
  >"$runtime/weston.log" 2>&1 &
weston=$!
trap 'kill "$weston" 2>/dev/null || true; wait "$weston" 2>/dev/null || true; rm -rf "$runtime"' EXIT
tries=0
until [ -S "$runtime/musha-bench" ]; do
  tries=$((tries + 1))
  if [ "$tries" -gt 200 ] || ! kill -0 "$weston" 2>/dev/null; then
    echo "weston did not start:" >&2; cat "$runtime/weston.log" >&2; exit 1
  fi
  sleep 0.05
done
env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=musha-bench QT_QPA_PLATFORM=wayland "$@"
