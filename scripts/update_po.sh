#!/usr/bin/env bash
# Gathers the game's own texts (marked tr() and trn() in src/, app/ and web/) into
# the catalogue template and merges it into every language's .po file:
#
#   scripts/update_po.sh          (then translate what msgmerge marks new or fuzzy)
#   scripts/update_po.sh --check  (only says whether a .po lacks a text; the tests run this)
#
# The template is made afresh each time and never kept.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
for tool in xgettext msgmerge msgcmp msgfmt; do
  command -v "$tool" >/dev/null || { echo "update_po: $tool is needed (scripts/setup.sh installs gettext)" >&2; exit 2; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$root"
find src app -name '*.cpp' -o -name '*.h' | LC_ALL=C sort >"$work/files"
xgettext --from-code=UTF-8 --language=C++ -k --keyword=tr --keyword=trn:1,2 --add-comments=Translators: \
  --package-name=dulcora --msgid-bugs-address=dulcora@example.org --no-location --sort-output \
  --files-from="$work/files" -o "$work/dulcora.pot"
# The page's own scripts mark their texts tr('...') as well (web/text.js).
xgettext --from-code=UTF-8 --language=JavaScript -k --keyword=tr --add-comments=Translators: --join-existing \
  --package-name=dulcora --msgid-bugs-address=dulcora@example.org --no-location --sort-output \
  -o "$work/dulcora.pot" web/*.js
status=0
while read -r lang; do
  [ -n "$lang" ] || continue
  po="po/$lang.po"
  if [ "${1:-}" = "--check" ]; then
    # Every text of the code has a translation, and the catalogue holds no text the code lost.
    msgcmp --use-untranslated "$po" "$work/dulcora.pot" || { echo "update_po: $po lacks texts of the code" >&2; status=1; }
    if LC_ALL=C msgfmt --check --statistics -o /dev/null "$po" 2>&1 | grep -E 'untranslated|fuzzy'; then
      echo "update_po: $po has untranslated or fuzzy texts" >&2
      status=1
    fi
    msgcmp --use-untranslated "$work/dulcora.pot" "$po" 2>/dev/null ||
      { echo "update_po: $po holds texts the code no longer has (scripts/update_po.sh drops them)" >&2; status=1; }
  else
    msgmerge --quiet --update --backup=none --no-location --sort-output "$po" "$work/dulcora.pot"
  fi
done <po/LINGUAS
exit "$status"
