#!/usr/bin/env bash
# Generates every PNG in asset/ (category icons, button glyphs, status and
# message-box icons, the product icon and the footer banners).
#
# Developer tool only: the build and CI use the committed PNGs and never run
# this. It needs these Debian packages:
#   apt-get install imagemagick fonts-material-design-icons-iconfont \
#                   fonts-dejavu-core optipng
#
# Usage: tools/make-assets.sh [output-dir]     (default: asset/ of the repo)
#
# Everything is drawn at 4x the final size and box-filtered down, which gives
# exact area-coverage anti-aliasing for glyphs, circles and the squircle.
set -euo pipefail
export LC_ALL=C.UTF-8

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=${1:-$here/../asset}
mkdir -p "$out"
out=$(cd "$out" && pwd)

ICONFONT=/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf
CODEPOINTS=/usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss
SANS_BOLD=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

need() { command -v "$1" >/dev/null || { echo "missing tool: $1 ($2)" >&2; exit 1; }; }
need convert imagemagick
need optipng optipng
for f in "$ICONFONT" "$CODEPOINTS" "$SANS_BOLD"; do
    [[ -f $f ]] || { echo "missing file: $f (see the package list at the top)" >&2; exit 1; }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

SS=4   # supersampling factor

# Codepoint (hex) of a Material icon by its ligature name.
codepoint() {
    local cp
    cp=$(sed -nE "s/^[[:space:]]*\"$1\": ([0-9a-f]+),?$/\1/p" "$CODEPOINTS" | head -n1)
    [[ -n $cp ]] || { echo "unknown Material icon: $1" >&2; exit 1; }
    printf '%s' "$cp"
}

# glyph NAME EM COLOUR FILE
# The glyph's full 24-unit em box as an EM x EM transparent image, so every
# glyph keeps Material's own optical size and centring. EM is in pixels of the
# file written (callers pass already-supersampled sizes when they compose).
glyph() {
    local name=$1 em=$2 colour=$3 file=$4 cp
    cp=$(codepoint "$name")
    # shellcheck disable=SC2059  # the format is the \uXXXX escape itself
    convert -background none -fill "$colour" -font "$ICONFONT" \
        -pointsize "$em" label:"$(printf "\\u$cp")" \
        -gravity northwest -crop "${em}x${em}+0+0" +repage "$file"
}

# Lossless squeeze, metadata stripped.
finish() {
    optipng -quiet -o5 -strip all "$1"
}

# Integer arithmetic helper.
calc() { awk "BEGIN { printf \"%d\", ($1) + 0.5 }"; }

###########################################################################
# The Tavrel mark: a white shield with a keyhole cut through it.
# mark EM FILE  -> EM x EM transparent image (em box of the shield glyph)
###########################################################################
mark() {
    local em=$1 file=$2 u cx
    u=$(awk "BEGIN { print $em / 24 }")
    cx=$(calc "12 * $u")
    local cy r ty by tw bw
    cy=$(calc "10.2 * $u"); r=$(calc "2.55 * $u")
    ty=$(calc "11.2 * $u"); by=$(calc "16.9 * $u")
    tw=$(awk "BEGIN { print 1.05 * $u }"); bw=$(awk "BEGIN { print 1.85 * $u }")
    glyph shield "$em" white "$tmp/shield.png"
    convert -size "${em}x${em}" xc:none -fill black \
        -draw "circle $cx,$cy $cx,$((cy - r))" \
        -draw "polygon $(awk "BEGIN { printf \"%f,%f %f,%f %f,%f %f,%f\", \
            $cx - $tw, $ty, $cx + $tw, $ty, $cx + $bw, $by, $cx - $bw, $by }")" \
        "$tmp/keyhole.png"
    convert "$tmp/shield.png" "$tmp/keyhole.png" -compose DstOut -composite "$file"
}

###########################################################################
# A safe, drawn in the Material filled style on the 24-unit grid: body with
# rounded corners, a dial, a handle and two feet.
# safe_glyph EM COLOUR FILE
###########################################################################
safe_glyph() {
    local em=$1 colour=$2 file=$3 u
    u=$(awk "BEGIN { print $em / 24 }")
    s() { awk "BEGIN { printf \"%.2f\", $1 * $u }"; }
    convert -size "${em}x${em}" xc:none -fill "$colour" \
        -draw "roundrectangle $(s 3),$(s 3) $(s 21),$(s 19.5) $(s 2.2),$(s 2.2)" \
        -draw "rectangle $(s 5),$(s 19) $(s 8),$(s 21.5)" \
        -draw "rectangle $(s 16),$(s 19) $(s 19),$(s 21.5)" \
        "$tmp/safe_body.png"
    # cut-outs: the door's seam, the dial ring, the handle
    convert -size "${em}x${em}" xc:none -fill black \
        -draw "circle $(s 11),$(s 11.25) $(s 11),$(s 6.45)" \
        -draw "rectangle $(s 17.1),$(s 8.25) $(s 18.9),$(s 14.25)" \
        "$tmp/safe_cut.png"
    convert -size "${em}x${em}" xc:none -fill "$colour" \
        -draw "circle $(s 11),$(s 11.25) $(s 11),$(s 8.15)" \
        "$tmp/safe_dial.png"
    convert -size "${em}x${em}" xc:none -fill black \
        -draw "circle $(s 11),$(s 11.25) $(s 11),$(s 10.05)" \
        "$tmp/safe_hub.png"
    convert "$tmp/safe_body.png" "$tmp/safe_cut.png" -compose DstOut -composite \
        "$tmp/safe_dial.png" -compose Over -composite \
        "$tmp/safe_hub.png" -compose DstOut -composite "$file"
}

# white_glyph NAME EM FILE: Material glyph, or one of our own drawn marks.
white_glyph() {
    case $1 in
        @mark) mark "$2" "$3" ;;
        @safe) safe_glyph "$2" white "$3" ;;
        *)     glyph "$1" "$2" white "$3" ;;
    esac
}

###########################################################################
# A filled circle with a soft top-light gradient and a white glyph.
# circle_icon SIZE COLOUR GLYPH FILE [EM-FRACTION]
# The glyph's em box is 0.6 of the circle (Material's 24-in-40 avatar ratio);
# the lightest glyphs (check, add, close) get a little more to match weight.
###########################################################################
circle_icon() {
    local size=$1 colour=$2 name=$3 file=$4 frac=${5:-0.6}
    local big=$((size * SS))
    local margin=$((SS * 2))
    local c=$((big / 2))
    local d=$((big - 2 * margin))
    local em; em=$(calc "$d * $frac")
    white_glyph "$name" "$em" "$tmp/g.png"
    convert -size "${big}x${big}" xc:"$colour" \
        \( -size "${big}x${big}" gradient:'rgba(255,255,255,0.16)-rgba(0,0,0,0.14)' \) \
        -compose Over -composite \
        \( -size "${big}x${big}" xc:black -fill white -draw "circle $c,$c $c,$margin" \) \
        -alpha off -compose CopyOpacity -composite \
        "$tmp/g.png" -gravity center -compose Over -composite \
        -filter Box -resize "${size}x${size}" \
        -define png:color-type=6 -depth 8 "$file"
    finish "$file"
}

###########################################################################
# A. Category icons, 144 x 144
###########################################################################
category() { circle_icon 144 "$2" "$3" "$out/$1.png"; }
category bank      '#3949AB' account_balance      # indigo
category card      '#8E24AA' credit_card          # purple
category web       '#1E88E5' language             # blue
category computer  '#D84315' desktop_windows      # deep orange
category notes     '#F2A100' sticky_note_2        # amber
category safe      '#6D4C41' @safe                # brown
category licence   '#43A047' directions_car       # green
category passport  '#AD1457' flight               # burgundy
category insurance '#00897B' health_and_safety    # teal
category std       '#607D8B' dashboard_customize  # neutral blue-grey

###########################################################################
# B. Monochrome button glyphs, 96 x 96, black + alpha (tinted by the app)
# The em box is 86 px, so a typical 20-unit Material glyph spans ~72 px (75%).
###########################################################################
button() {
    local file=$out/$1.png
    glyph "$2" $((86 * SS)) black "$tmp/b.png"
    convert "$tmp/b.png" -filter Box -resize 86x86 \
        -background none -gravity center -extent 96x96 \
        -define png:color-type=4 -depth 8 "$file"
    finish "$file"
}
button home           home
button back           arrow_back
button exit           logout
button templates      dashboard_customize
button about          info_outline
button info           info
button add            add
button copy           content_copy
button phone          phone
button email          email
button open           open_in_new
button next           chevron_right
button visibility     visibility
button visibility_off visibility_off
button key            vpn_key
button delete_glyph   delete
button save_glyph     save
button logs           history
button lock           lock
button search         search
button generate       autorenew

###########################################################################
# C. Status and message-box icons, 96 x 96: coloured circle, white glyph
###########################################################################
status() { circle_icon 96 "$2" "$3" "$out/$1.png" "${4:-0.6}"; }
status ok          '#43A047' check          0.68 # green
status alert       '#F57C00' priority_high       # amber-orange
status msg_add     '#3949AB' add            0.68 # indigo
status msg_alert   '#F57C00' priority_high       # same look as alert.png
status msg_cancel  '#C62828' close          0.68 # red
status msg_clear   '#5E35B1' backspace           # deep purple
status msg_close   '#607D8B' close          0.68 # blue-grey
status msg_delete  '#E53935' delete              # red
status msg_edit    '#8E24AA' edit                # purple
status msg_help    '#00838F' help_outline        # cyan
status msg_info    '#1976D2' info_outline        # blue
status msg_more    '#455A64' more_horiz          # dark blue-grey
status msg_save    '#00897B' save                # teal

###########################################################################
# D. Product icon: squircle, indigo -> teal, white shield with keyhole
###########################################################################
product_icon() {
    local size=512 big=$((512 * SS))
    local inset=$((16 * SS))
    local half=$(((big - 2 * inset) / 2)) c=$((big / 2))
    # superellipse |x|^5 + |y|^5 = 1
    local pts
    pts=$(awk -v c="$c" -v h="$half" 'BEGIN {
        n = 5; pi = atan2(0, -1)
        for (i = 0; i < 720; i++) {
            t = 2 * pi * i / 720; ct = cos(t); st = sin(t)
            x = (ct < 0 ? -1 : 1) * (ct < 0 ? -ct : ct) ^ (2 / n)
            y = (st < 0 ? -1 : 1) * (st < 0 ? -st : st) ^ (2 / n)
            printf "%.2f,%.2f ", c + h * x, c + h * y
        }
    }')
    # background: diagonal gradient plus a soft light from the upper left
    convert -size "${big}x${big}" -define gradient:direction=southeast \
        gradient:'#2C3A9E-#00897B' \
        \( -size "${big}x${big}" -define gradient:center=$((big * 30 / 100)),$((big * 22 / 100)) \
           -define gradient:radii=$((big * 95 / 100)),$((big * 95 / 100)) \
           radial-gradient:'rgba(255,255,255,0.12)-rgba(255,255,255,0)' \) \
        -compose Over -composite "$tmp/bg.png"
    convert -size "${big}x${big}" xc:black -fill white -draw "polygon $pts" "$tmp/sq.png"
    # the mark, with a soft shadow
    local em=$((300 * SS))
    mark "$em" "$tmp/mark.png"
    convert "$tmp/mark.png" -background none -gravity center -extent "${big}x${big}" "$tmp/markfull.png"
    convert "$tmp/markfull.png" -alpha extract -background black -alpha shape \
        -channel A -evaluate multiply 0.35 +channel \
        -blur 0x$((10 * SS)) -roll +0+$((8 * SS)) "$tmp/shadow.png"
    convert "$tmp/bg.png" "$tmp/shadow.png" -compose Over -composite \
        "$tmp/markfull.png" -compose Over -composite \
        "$tmp/sq.png" -alpha off -compose CopyOpacity -composite \
        "$tmp/icon_big.png"
    convert "$tmp/icon_big.png" -filter Box -resize 512x512 \
        -define png:color-type=6 -depth 8 "$out/tavrel.png"
    finish "$out/tavrel.png"
    convert "$tmp/icon_big.png" -filter Box -resize 64x64 \
        -define png:color-type=6 -depth 8 "$out/tavrel_64.png"
    finish "$out/tavrel_64.png"
    convert "$tmp/icon_big.png" -filter Box -resize 192x192 \
        -define png:color-type=6 -depth 8 "$out/tavrel_192.png"
    finish "$out/tavrel_192.png"
}
product_icon

###########################################################################
# E. Footer banners, 1440 x 160, opaque. One family: deep indigo on the left
# fading to each banner's accent on the right, a glyph in a light disc, one
# line of text, a chevron hinting at the link. The 16-bit gradients are
# ordered-dithered to 8 bits so they show no banding.
###########################################################################
banner() {
    local n=$1 accent=$2 name=$3 text=$4
    local w=1440 h=160 bw=$((1440 * SS)) bh=$((160 * SS))
    local file=$out/banner$n.png
    # glyph in a translucent disc, drawn at 4x then reduced
    local dd=$((104 * SS)) em=$((60 * SS))
    white_glyph "$name" "$em" "$tmp/bg_glyph.png"
    convert -size "${dd}x${dd}" xc:none -fill 'rgba(255,255,255,0.16)' \
        -draw "circle $((dd / 2)),$((dd / 2)) $((dd / 2)),0" \
        "$tmp/bg_glyph.png" -gravity center -compose Over -composite \
        -filter Box -resize 104x104 "$tmp/disc.png"
    glyph chevron_right $((56 * SS)) 'rgba(255,255,255,0.75)' "$tmp/chev_big.png"
    convert "$tmp/chev_big.png" -filter Box -resize 56x56 "$tmp/chev.png"
    # decorative rings on the right
    convert -size "${bw}x${bh}" xc:none -fill none -strokewidth $((14 * SS)) \
        -stroke 'rgba(255,255,255,0.07)' \
        -draw "circle $((1250 * SS)),$((150 * SS)) $((1250 * SS)),$((20 * SS))" \
        -stroke 'rgba(255,255,255,0.05)' \
        -draw "circle $((1390 * SS)),$((10 * SS)) $((1390 * SS)),$((-80 * SS))" \
        -filter Box -resize "${w}x${h}" "$tmp/rings.png"
    convert -size "${w}x${h}" -define gradient:direction=east gradient:"#1A237E-$accent" \
        \( -size "${w}x${h}" gradient:'rgba(255,255,255,0.08)-rgba(0,0,0,0.12)' \) \
        -compose Over -composite \
        "$tmp/rings.png" -compose Over -composite \
        "$tmp/disc.png" -gravity west -geometry +40+0 -compose Over -composite \
        "$tmp/chev.png" -gravity east -geometry +36+0 -compose Over -composite \
        -font "$SANS_BOLD" -pointsize 40 -gravity west \
        -fill 'rgba(0,0,0,0.28)' -annotate +177+3 "$text" \
        -fill white -annotate +176+0 "$text" \
        -alpha off -ordered-dither o8x8,256 -depth 8 -define png:color-type=2 "$file"
    finish "$file"
}
banner 1 '#00796B' @mark    'Tavrel — your private vault, always with you'
banner 2 '#0277BD' lock     'Every secret encrypted on your device'
banner 3 '#6A1B9A' dashboard_customize 'Templates: design a record kind of your own'
banner 4 '#BF360C' history  'Check your log: every login attempt is recorded'
banner 5 '#2E7D32' language 'News and help at www.tavrel.app'

echo "assets written to $out"
