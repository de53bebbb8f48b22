# The update engine's rules for the versions a release names, for the scripts that make a release
# or install one (sourced, not run). The engine leaves out every feed item whose versions break
# them, so a release that breaks them would be signed and published and never installed. The
# updater's tests hold these rules equal to the engine's own (isBuildVersion and the feed's field
# lengths).

# A build version: one to six numbers joined by dots, each of one to nine digits, without a
# leading zero.
velmora_is_build_version() {
  [[ $1 =~ ^(0|[123456789][0123456789]{0,8})(\.(0|[123456789][0123456789]{0,8})){0,5}$ ]]
}

# A display version: at most 64 characters of letters, digits, spaces and . ( ) + -, with no space
# at either end (the engine reads the field without them, and the signature covers it as written).
velmora_is_display_version() {
  [ ${#1} -ge 1 ] && [ ${#1} -le 64 ] || return 1
  case "$1" in
    *[!A-Za-z0-9.\ \(\)+-]* | ' '* | *' ') return 1 ;;
  esac
}
