# Sourced by scripts/web: the text fonts of the browser build, cut down to the
# letters the game writes (Latin, its punctuation and a few signs), so that the
# page's first download does not carry the thousands of glyphs of other
# scripts (each DejaVu face is some 350 KiB gzipped whole, some 30 KiB cut).
#
#   web_fonts FROM_DIR TO_DIR    writes TO_DIR/DejaVuSans.ttf and DejaVuSans-Bold.ttf

WEB_FONT_LETTERS="U+0020-007E,U+00A0-017F,U+2000-206F,U+20AC,U+2122,U+2190-2193,U+2212,U+25A0-25CF,U+FFFD"

web_fonts() {
  local from="$1" to="$2" face python
  mkdir -p "$to"
  # Debian's fonttools belongs to Debian's python3, which may not be the first on the PATH.
  for python in python3 /usr/bin/python3; do
    "$python" -c "import fontTools.subset" 2>/dev/null && break
    python=""
  done
  [ -n "$python" ] || { echo "no fonttools (apt-get install python3-fonttools)" >&2; return 1; }
  for face in DejaVuSans DejaVuSans-Bold; do
    "$python" -m fontTools.subset "$from/$face.ttf" --unicodes="$WEB_FONT_LETTERS" \
      --layout-features='*' --drop-tables+=FFTM --output-file="$to/$face.ttf.new" || return 1
    # Kept as it was when nothing changed: the link that packs it need not run again.
    if cmp -s "$to/$face.ttf.new" "$to/$face.ttf"; then rm "$to/$face.ttf.new"; else mv "$to/$face.ttf.new" "$to/$face.ttf"; fi
  done
}
