#!/usr/bin/env bash
# Checks a manual page against its program: every option and command word the program's
# --help names must appear in the formatted page, and man --warnings must have nothing to say.
# Usage: check_man_page.sh PAGE.1 PROGRAM
set -u
page=$1 program=$2
help=$("$program" --help 2>&1) || { echo "$program --help failed:"; echo "$help"; exit 1; }

# The page as a reader sees it: ASCII, no hyphenation, lines long enough that nothing breaks.
text=$(LC_ALL=C MANWIDTH=2000 man -l "$page" 2>/dev/null | col -b)
[ -n "$text" ] || { echo "$page formats to nothing"; exit 1; }
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
status=0
if [ -n "$warnings" ]; then
  echo "man --warnings on $page:"; echo "$warnings"; status=1
fi

# Options: words starting with one or two dashes. Command words: the first one or two
# lower-case words of a usage line that starts with one ("kap info", "track").
mapfile -t options < <(grep -oE '(^|[][ |(,])--?[a-zA-Z][-a-zA-Z0-9]*' <<<"$help" |
                         sed -E 's/^[][ |(,]//' | sort -u)
mapfile -t commands < <(grep -E '^[a-z]' <<<"$help" | grep -v '^usage:' |
                          sed -E 's/^([a-z]+)( ([a-z]+)\b)?.*/\1 \3/; s/ +$//' | sort -u)
[ ${#options[@]} -gt 0 ] || { echo "no options found in $program --help"; exit 1; }
for o in "${options[@]}"; do
  grep -qE -- "(^|[^-a-zA-Z0-9])${o}($|[^-a-zA-Z0-9])" <<<"$text" ||
    { echo "$page does not mention the option $o"; status=1; }
done
for c in "${commands[@]}"; do
  [ -n "$c" ] || continue
  grep -qF -- "$c" <<<"$text" || { echo "$page does not mention the command \"$c\""; status=1; }
done
[ $status -eq 0 ] && echo "$page: ${#options[@]} options and ${#commands[@]} commands of $program, no warnings"
exit $status
