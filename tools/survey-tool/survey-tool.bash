# Bash completion for survey-tool: the command, then a survey file and the command's options.
_survey_tool()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()
    case $prev in
        --mode) mapfile -t COMPREPLY < <(compgen -W "throughput stability both signal access-point none" -- "$cur"); return ;;
        --out)
            local pattern='!*.png'
            [ "${COMP_WORDS[1]}" = report ] && pattern='!*.pdf'
            compopt -o filenames; mapfile -t COMPREPLY < <(compgen -f -X "$pattern" -- "$cur"; compgen -d -- "$cur"); return ;;
        --style) mapfile -t COMPREPLY < <(compgen -W "classic smooth" -- "$cur"); return ;;
        --survey | --width | --throughput | --stability) return ;;
    esac
    if [ "$COMP_CWORD" -eq 1 ]; then
        mapfile -t COMPREPLY < <(compgen -W "info dump mesh csv render report --help --version" -- "$cur")
        return
    fi
    local options=
    case ${COMP_WORDS[1]} in
        dump) options="--json" ;;
        mesh) options="--survey --json --style" ;;
        render) options="--out --mode --width --throughput --stability --style" ;;
        report) options="--out --throughput --stability --style" ;;
    esac
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    else
        compopt -o filenames
        mapfile -t COMPREPLY < <(compgen -f -X '!*.dat' -- "$cur"; compgen -d -- "$cur")
    fi
}
complete -F _survey_tool survey-tool
