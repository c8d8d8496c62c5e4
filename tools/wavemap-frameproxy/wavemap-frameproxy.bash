# Bash completion for wavemap-frameproxy.
_wavemap_frameproxy()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    case $prev in
        --interface | -i) mapfile -t COMPREPLY < <(compgen -W "$(ls /sys/class/net 2>/dev/null)" -- "$cur") ;;
        *) mapfile -t COMPREPLY < <(compgen -W "--interface --check --help --version" -- "$cur") ;;
    esac
}
complete -F _wavemap_frameproxy wavemap-frameproxy
