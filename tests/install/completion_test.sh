#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the bash completion of musha-cli as bash does: COMP_WORDS and COMP_CWORD set, the function called,
# COMPREPLY compared with what a user should be offered. The source ids come from the built musha-cli.
# usage: completion_test.sh COMPLETION_FILE MUSHA_CLI FIXTURES_DIR
set -euo pipefail
completion=$1 cli=$2 fixtures=$3
# The completion runs as bash runs it: unset slots read as empty, and no exit on a failing command
# (compopt, say, which fails outside a completion in progress).
set +eu
# shellcheck source=/dev/null
source "$completion"
failures=0

# expect "WANTED REPLIES" WORD... : the last word is the one being completed.
expect() {
    local wanted=$1
    shift
    COMP_WORDS=("$cli" "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _musha_cli
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd' ')
    wanted=$(printf '%s\n' $wanted | sort | paste -sd' ')
    if [[ $got != "$wanted" ]]; then
        echo "FAIL: musha-cli $*: got [$got], wanted [$wanted]"
        failures=$((failures + 1))
    fi
}

ids="octopus h31bt cili lesou btfactory resourcesea"
# musha-cli reads the built-in defaults, not the configuration of whoever runs the test.
unset MUSHA_CONFIG
XDG_CONFIG_HOME=$(mktemp -d)
export XDG_CONFIG_HOME
bad_config=$(mktemp)
printf 'no_such_section = 1\n' >"$bad_config"
clients_config=$(mktemp)
trap 'rm -rf "$bad_config" "$clients_config" "$XDG_CONFIG_HOME"' EXIT
printf '[client.nas]\nkind = "aria2"\nurl = "http://127.0.0.1:6800"\n[client.box]\nkind = "aria2"\nurl = "http://h"\n' >"$clients_config"

# subcommands and options
expect "search preview thunder sources send clients --config --demo --help --version" ""
expect "search sources send" s
expect "--config" --demo --c
expect "--sort --sources" --demo search --so
expect "--page --json --format --sort --unique --filter --sources --config --demo --help" search -
expect "check test --config --help" sources ""
expect "--page --keyword --help" sources check -
expect "--keyword --config --demo --help" sources test -
expect "lesou" sources test le
# download clients: their names, asked of musha-cli itself
expect "test --config --help" clients ""
expect "nas" --config "$clients_config" send n
expect "box nas" --config "$clients_config" clients test ""
expect "" --config "$clients_config" send nas ""
expect "--config --help" send nas -
# values of options
expect "table json tsv" search --format ""
expect "-size -title" search --sort -
expect "" search --filter ""
# source ids, asked of musha-cli itself; a list continues after its last comma
expect "$ids" search --sources ""
expect "lesou" --demo search --sources le
expect "lesou,octopus" search --sources lesou,oc
expect "lesou" search --sources = le
expect "lesou" --config = /dev/null search --sources le
# musha-cli refusing the configuration: nothing offered, no message, no failure
expect "" --config "$bad_config" search --sources ""
# files
expect "$fixtures/shelf.toml $fixtures/shelf-page.html" sources check "$fixtures/shelf"
expect "$fixtures/shelf-page.html" sources check x.toml --page "$fixtures/shelf-p"
expect "$fixtures/shelf.toml" --config "$fixtures/shelf.t"
# --page of search takes a number: no file names
expect "" search --page "$fixtures/"

if [ "$failures" -gt 0 ]; then
    echo "$failures completion cases failed"
    exit 1
fi
echo "every completion case passed"
