# Bash completion for wavemap-probe.
_wavemap_probe()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    case $prev in
        --reflector) mapfile -t COMPREPLY < <(compgen -A hostname -- "$cur") ;;
        --local-link) mapfile -t COMPREPLY < <(compgen -W "wired wireless" -- "$cur") ;;
        --count | --timeout) COMPREPLY=() ;;
        --mac) mapfile -t COMPREPLY < <(compgen -W "$(ls /sys/class/net 2>/dev/null)" -- "$cur") ;;
        *)
            local options="--reflector --mac --count --json --local-link --timeout --help --version"
            mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
            ;;
    esac
}
complete -F _wavemap_probe wavemap-probe
