# Bash completion of miravel-cli: its commands, each command's flags, and the values that can be
# listed: sites, prefecture numbers, the city names of the prefecture given (after the last comma
# of --cities), files.

# The value of flag $1 on the command line being completed, if given.
_miravel_cli_flag_value() {
  local i
  for ((i = 2; i < COMP_CWORD; i++)); do
    if [[ ${COMP_WORDS[i]} == "$1" ]]; then
      printf '%s' "${COMP_WORDS[i + 1]}"
      return
    fi
  done
}

_miravel_cli() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  local program=${COMP_WORDS[0]}
  local IFS=$'\n'
  COMPREPLY=()

  if ((COMP_CWORD == 1)); then
    local commands=$'crawl\nrebuild-cities\nconfig\nconvert\ncompare\nlist-prefectures\nlist-cities\n--help\n--version'
    COMPREPLY=($(compgen -W "$commands" -- "$cur"))
    return
  fi

  local db=$(_miravel_cli_flag_value --db)
  local -a dbArgs=()
  [[ -n $db ]] && dbArgs=(--db "$db")
  case $prev in
    --site)
      COMPREPLY=($(compgen -W $'1\n2' -- "$cur"))
      return
      ;;
    --out | --db | --ca-file)
      COMPREPLY=($(compgen -f -- "$cur"))
      compopt -o filenames 2>/dev/null
      return
      ;;
    --prefecture | --prefectures)
      local numbers=$("$program" list-prefectures "${dbArgs[@]}" 2>/dev/null | cut -d' ' -f1)
      [[ $prev == --prefectures ]] && numbers+=$'\nall'
      COMPREPLY=($(compgen -W "$numbers" -- "$cur"))
      return
      ;;
    --cities)
      local prefecture=$(_miravel_cli_flag_value --prefecture)
      [[ -z $prefecture ]] && return
      local done="" last=$cur
      if [[ $cur == *,* ]]; then
        done=${cur%,*},
        last=${cur##*,}
      fi
      local names=$("$program" list-cities --prefecture "$prefecture" "${dbArgs[@]}" \
        2>/dev/null | cut -d' ' -f1)
      COMPREPLY=($(compgen -P "$done" -W "$names" -- "$last"))
      compopt -o nospace 2>/dev/null
      return
      ;;
    --site1-origin | --site2-origin | --pace)
      return
      ;;
  esac

  local flags
  case ${COMP_WORDS[1]} in
    crawl)
      flags=$'--site\n--out\n--prefectures\n--prefecture\n--cities\n--resume\n--restart\n--all-pages\n--site1-origin'
      flags+=$'\n--site2-origin\n--ca-file\n--db\n--pace\n-q\n-v\n--help'
      ;;
    rebuild-cities) flags=$'--site\n--site1-origin\n--site2-origin\n--ca-file\n--db\n--help' ;;
    config) flags=$'--site1-origin\n--site2-origin\n--ca-file\n--help' ;;
    list-prefectures) flags=$'--db\n--help' ;;
    list-cities) flags=$'--prefecture\n--site\n--db\n--help' ;;
    convert)
      # IN.csv, then OUT.xlsx.
      COMPREPLY=($(compgen -f -- "$cur"))
      compopt -o filenames 2>/dev/null
      return
      ;;
    compare)
      # OLD and NEW (CSV or workbook files), then --out REPORT.
      if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W $'--out\n--help' -- "$cur"))
        return
      fi
      COMPREPLY=($(compgen -f -- "$cur"))
      compopt -o filenames 2>/dev/null
      return
      ;;
    *) return ;;
  esac
  COMPREPLY=($(compgen -W "$flags" -- "$cur"))
}

complete -F _miravel_cli miravel-cli
