# Bash completion for echomat.
_echomat()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    case $prev in
        --target) mapfile -t COMPREPLY < <(compgen -A hostname -- "$cur") ;;
        --link) mapfile -t COMPREPLY < <(compgen -W "wired wireless" -- "$cur") ;;
        --status-every) mapfile -t COMPREPLY < <(compgen -W "minute second" -- "$cur") ;;
        --max-block | --max-memory | --idle-timeout) COMPREPLY=() ;;
        --frame-peer) mapfile -t COMPREPLY < <(compgen -W "$(ls /sys/class/net 2>/dev/null)" -- "$cur") ;;
        *)
            local options="--headless --frame-peer --target --link --max-block --max-memory
                --idle-timeout --status-every --help --version"
            mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
            ;;
    esac
}
complete -F _echomat echomat echomat-window
