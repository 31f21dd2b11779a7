#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The program starts on Wayland and paints its window, with no GL library mapped: under weston's headless
# backend, on a socket of its own.
#
#   wayland_start_test.sh PROGRAM     PROGRAM: wayland-window-shown
set -eu
program=$1
runtime=$(mktemp -d)
trap 'kill "$weston" 2>/dev/null || true; rm -rf "$runtime"' EXIT
chmod 700 "$runtime"
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket=musha-test --idle-time=0 \
  >"$runtime/weston.log" 2>&1 &
weston=$!
tries=0
until [ -S "$runtime/musha-test" ]; do
  tries=$((tries + 1))
  if [ "$tries" -gt 200 ] || ! kill -0 "$weston" 2>/dev/null; then
    echo "weston did not start:"; cat "$runtime/weston.log"; exit 1
  fi
  sleep 0.05
done
printf '[sites]\noctopus = "127.0.0.1:9"\n' >"$runtime/config.toml"
said=$(env -u DISPLAY -u QT_WAYLAND_CLIENT_BUFFER_INTEGRATION XDG_RUNTIME_DIR="$runtime" \
  WAYLAND_DISPLAY=musha-test QT_QPA_PLATFORM=wayland MUSHA_CONFIG="$runtime/config.toml" \
  XDG_CONFIG_HOME="$runtime" XDG_STATE_HOME="$runtime" timeout 60 "$program" 2>"$runtime/stderr" || true)
if [ "$said" != "shown" ]; then
  echo "expected the window painted without GL, got: '$said'"; cat "$runtime/stderr"; exit 1
fi
