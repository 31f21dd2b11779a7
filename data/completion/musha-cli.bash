# SPDX-License-Identifier: GPL-3.0-or-later
# bash completion for musha-cli: subcommands, their options, the source ids of --sources (read from
# `musha-cli sources` when asked), the client names of send and clients test (from `musha-cli clients`),
# and file names where a file is wanted. Needs no helper of the
# bash-completion package.

# The first column of `musha-cli [--config FILE] LISTING` (sources or clients), one per line; nothing when
# musha-cli cannot list them (a bad configuration, say). The sources' listing opens with a header line.
_musha_cli_listed() {
    local listing=$1
    local program=${COMP_WORDS[0]} config=
    local i
    for ((i = 1; i < ${#COMP_WORDS[@]} - 1; i++)); do
        if [[ ${COMP_WORDS[i]} == --config ]]; then
            config=${COMP_WORDS[i + 1]}
            # --config=FILE comes as three words, "=" among them.
            [[ $config == = ]] && config=${COMP_WORDS[i + 2]}
        fi
    done
    local skip=1
    [[ $listing == sources ]] && skip=2
    if [[ -n $config ]]; then
        config=${config/#\~/$HOME}  # ~ as the shell would expand it (the word is not evaluated)
        "$program" --config "$config" "$listing" 2>/dev/null
    else
        "$program" "$listing" 2>/dev/null
    fi | tail -n +$skip | cut -f1
}

_musha_cli_source_ids() { _musha_cli_listed sources; }
_musha_cli_client_names() { _musha_cli_listed clients; }

_musha_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()
    # --option=value comes as three words: the option, "=" and the value.
    if [[ $prev == = ]]; then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    elif [[ $cur == = ]]; then
        cur=
    fi

    # The subcommand (and "check" or "test" after "sources"), skipping the global options and their values.
    local command= sub= i word words=0
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        case $word in
        --config)
            if [[ ${COMP_WORDS[i + 1]} == = ]]; then ((i += 2)); else ((i += 1)); fi
            ;;
        =) ((i++)) ;;  # the value of --option=value
        -*) ;;
        *)
            if [[ -z $command ]]; then
                command=$word
            elif [[ ($command == sources || $command == clients) && -z $sub ]]; then
                sub=$word
            else
                ((words++))  # an argument of the command (send's client, say)
            fi
            ;;
        esac
    done

    case $prev in
    --config | --page)
        # --page of search takes a number; --page of sources check a saved page.
        if [[ $prev == --config || $sub == check ]]; then
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -- "$cur"))
        fi
        return
        ;;
    --format)
        COMPREPLY=($(compgen -W "table json tsv" -- "$cur"))
        return
        ;;
    --sort)
        COMPREPLY=($(compgen -W "title size -title -size" -- "$cur"))
        return
        ;;
    --sources)
        # A comma-separated list: complete the id after the last comma, keeping those before it.
        local done=${cur%"${cur##*,}"} last=${cur##*,}
        local ids
        ids=$(_musha_cli_source_ids)
        compopt -o nospace 2>/dev/null
        COMPREPLY=($(compgen -P "$done" -W "$ids" -- "$last"))
        return
        ;;
    --filter | --keyword)
        return
        ;;
    esac

    local global="--config --demo --help --version"
    case $command in
    "")
        COMPREPLY=($(compgen -W "search preview thunder sources send clients $global" -- "$cur"))
        ;;
    search)
        COMPREPLY=($(compgen -W "--page --json --format --sort --unique --filter --sources --config --demo --help" -- "$cur"))
        ;;
    preview | thunder)
        COMPREPLY=($(compgen -W "--config --demo --help" -- "$cur"))
        ;;
    send)
        # The client first (sub holds nothing here: send has no subcommand), then addresses.
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "--config --help" -- "$cur"))
        elif ((words == 0)); then
            COMPREPLY=($(compgen -W "$(_musha_cli_client_names)" -- "$cur"))
        fi
        ;;
    clients)
        if [[ $sub == test ]]; then
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--config --help" -- "$cur"))
            else
                COMPREPLY=($(compgen -W "$(_musha_cli_client_names)" -- "$cur"))
            fi
        else
            COMPREPLY=($(compgen -W "test --config --help" -- "$cur"))
        fi
        ;;
    sources)
        if [[ $sub == check ]]; then
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--page --keyword --help" -- "$cur"))
            else
                compopt -o filenames 2>/dev/null
                COMPREPLY=($(compgen -f -- "$cur"))
            fi
        elif [[ $sub == test ]]; then
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--keyword --config --demo --help" -- "$cur"))
            else
                COMPREPLY=($(compgen -W "$(_musha_cli_source_ids)" -- "$cur"))
            fi
        else
            COMPREPLY=($(compgen -W "check test --config --help" -- "$cur"))
        fi
        ;;
    esac
}

complete -F _musha_cli musha-cli
