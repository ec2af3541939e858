# bash completion for sorvane-find

_sorvane_find() {
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}

    case $prev in
        --in)
            # One folder; after a ';' the next one of the list.
            local head=${cur%"${cur##*;}"} tail=${cur##*;}
            local IFS=$'\n'
            COMPREPLY=($(compgen -d -- "$tail"))
            COMPREPLY=("${COMPREPLY[@]/#/$head}")
            compopt -o filenames -o nospace 2>/dev/null
            return
            ;;
        --load)
            local IFS=$'\n'
            COMPREPLY=($(compgen -f -X '!*.qvr' -- "$cur") $(compgen -d -- "$cur"))
            compopt -o filenames 2>/dev/null
            return
            ;;
        --language)
            COMPREPLY=($(compgen -W 'English German Japanese' -- "$cur"))
            return
            ;;
        --sort)
            COMPREPLY=($(compgen -W '0 1 2 3 4 5 6' -- "$cur"))
            return
            ;;
        --size-from | --size-to)
            if [[ $cur =~ ^[0-9]+$ ]]; then
                COMPREPLY=($(compgen -W "${cur}B ${cur}KB ${cur}MB ${cur}GB" -- "$cur"))
            fi
            return
            ;;
        --date-from | --date-to)
            COMPREPLY=($(compgen -W "$(date +%Y/%m/%d)" -- "$cur"))
            return
            ;;
        --content-encoding)
            COMPREPLY=($(compgen -W 'latin-1 utf-8 any' -- "$cur"))
            return
            ;;
        --jobs)
            COMPREPLY=($(compgen -W '1 2 4 8' -- "$cur"))
            return
            ;;
        --for | --content | --exclude)
            return
            ;;
    esac

    COMPREPLY=($(compgen -W '--for --glob --regex --in --folders --only-folders --no-subdirectory
        --match-case --only-title --exclude --one-file-system --date-from --date-to
        --size-from --size-to --content --content-all --content-regex --content-match-case
        --content-encoding --documents
        --load --language --rows --print0 --json --csv --sort --reverse --stats
        --jobs --help --version' -- "$cur"))
}
complete -F _sorvane_find sorvane-find
