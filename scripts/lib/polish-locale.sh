# The pl_PL.UTF-8 locale the date picker names months and days with. Sourced by
# scripts/install-deps.sh; runs its writes and locale-gen through $SUDO.
#
# Debian's locale-gen, run by every upgrade of `locales`, rebuilds exactly the locales that
# /etc/locale.gen enables and drops the rest: a locale made with localedef alone is gone after
# the next upgrade. So the locale is enabled there and generated through locale-gen.

# Whether locale.gen FILE enables the locale, read as locale-gen reads it: a line of just
# the locale and its character set, not commented out.
polish_locale_enabled() {
  [ -f "$1" ] && awk '$1 == "pl_PL.UTF-8" && $2 == "UTF-8" && NF == 2 { found = 1 }
                      END { exit !found }' "$1"
}

# FILE's text with the locale enabled: its commented-out line uncommented in place (Debian's
# file lists every locale, commented out), or the line added when there is none.
polish_locale_enabled_text() {
  { if [ -f "$1" ]; then cat "$1"; fi; } | awk '
    !done {
      rest = $0
      if (sub(/^[ \t]*#/, "", rest) && split(rest, field) == 2 &&
          field[1] == "pl_PL.UTF-8" && field[2] == "UTF-8") {
        print "pl_PL.UTF-8 UTF-8"; done = 1; next
      }
    }
    { print }
    END { if (!done) print "pl_PL.UTF-8 UTF-8" }'
}

# ensure_polish_locale FILE: enables the locale in locale.gen FILE when it is not enabled, then
# runs locale-gen when FILE changed or the locale is not generated.
ensure_polish_locale() {
  local file=$1 changed=0 text
  if ! polish_locale_enabled "$file"; then
    echo "Enabling pl_PL.UTF-8 in $file"
    text=$(polish_locale_enabled_text "$file")
    printf '%s\n' "$text" | $SUDO tee "$file" >/dev/null
    changed=1
  fi
  if ((changed)) || ! locale -a 2>/dev/null | grep -qix 'pl_PL\.utf-\?8'; then
    echo "Generating the pl_PL.UTF-8 locale"
    $SUDO locale-gen
  fi
}
