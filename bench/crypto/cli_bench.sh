#!/usr/bin/env bash
# tavrel-cli beside `openssl enc -aes-256-ctr -base64 -A` on a 32 MiB text:
# encryption of the text and decryption of the result, both from a file on
# standard input, with wall time and maximum resident memory from
# /usr/bin/time (package `time`), beside plain `base64` and `cat` as floors.
# Runs alternate between the programs, pinned to one core; the table gives
# the medians.
#
#   bench/crypto/cli_bench.sh [build-dir] [runs] [core]
#
# Two texts: printable ASCII, and a mix with 2-, 3- and 4-byte sequences
# (about one character in nine outside ASCII). OpenSSL is given its key and
# counter block directly (-K, -iv), so it derives nothing; tavrel-cli derives
# its working key once from a pass file, a cost of microseconds.
set -euo pipefail
build=${1:-build}
runs=${2:-5}
core=${3:-2}
cli=$build/src/cli/tavrel-cli
[ -x "$cli" ] || { echo "no $cli; build first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (package time)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf 'bench pass phrase' > "$work/pass"
key=$(printf '%064x' 7)
iv=$(printf '%032x' 0)
python3 - "$work" <<'PY'
import random, sys
work = sys.argv[1]
size = 32 << 20
random.seed(1)
ascii = bytes(random.randrange(32, 127) for _ in range(1 << 20))
open(f"{work}/ascii.txt", "wb").write((ascii * 32)[:size])
chars = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJ0123456789.,\n" + "\u00e9\u00df\u20ac\u6f22\U0001F600"
mixed = "".join(random.choice(chars) for _ in range(1 << 20)).encode()
out = (mixed * 40)[:size]
while True:
    try:
        out.decode()
        break
    except UnicodeDecodeError:
        out = out[:-1]
open(f"{work}/mixed.txt", "wb").write(out)
PY

# Prints "seconds kilobytes" of one run: the wall time to the nanosecond
# (/usr/bin/time's own has 10 ms steps), the memory from /usr/bin/time.
measure() {
  local out=$1
  shift
  local start end
  start=$(date +%s%N)
  taskset -c "$core" /usr/bin/time -f '%M' -o "$work/t" "$@" > "$out"
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000 ))e-6 $(cat "$work/t")"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Every pair alternates which program runs first; the floors are plain
# `base64` (coreutils: the Base64 alone, no cipher) and `cat` (the reading
# and writing alone). The spread is the lowest to the highest of the runs'
# ratios to OpenSSL.
printf '%-14s %10s %10s %7s %13s %10s %7s %10s %7s %10s %10s\n' what tavrel_s openssl_s ratio spread \
  base64_s ratio cat_s ratio tavrel_MB openssl_MB
for text in ascii mixed; do
  in=$work/$text.txt
  "$cli" encrypt --pass-file "$work/pass" < "$in" > "$work/$text.tav"
  openssl enc -aes-256-ctr -base64 -A -K "$key" -iv "$iv" < "$in" > "$work/$text.ossl"
  base64 -w0 < "$in" > "$work/$text.b64"
  # Both sides must give back the text, or the comparison means nothing.
  "$cli" decrypt --pass-file "$work/pass" < "$work/$text.tav" | head -c -1 | cmp -s - "$in" ||
    { echo "tavrel-cli did not give back the $text text" >&2; exit 1; }
  openssl enc -d -aes-256-ctr -base64 -A -K "$key" -iv "$iv" < "$work/$text.ossl" | cmp -s - "$in" ||
    { echo "openssl did not give back the $text text" >&2; exit 1; }
  for op in encrypt decrypt; do
    for side in tav ossl b64 cat; do : > "$work/$side.times"; done
    for run in $(seq "$runs"); do
      if [ $op = encrypt ]; then
        tav=("$cli" encrypt --pass-file "$work/pass"); tavIn=$in
        ossl=(openssl enc -aes-256-ctr -base64 -A -K "$key" -iv "$iv"); osslIn=$in
        b64=(base64 -w0); b64In=$in
      else
        tav=("$cli" decrypt --pass-file "$work/pass"); tavIn=$work/$text.tav
        ossl=(openssl enc -d -aes-256-ctr -base64 -A -K "$key" -iv "$iv"); osslIn=$work/$text.ossl
        b64=(base64 -d); b64In=$work/$text.b64
      fi
      if [ $((run % 2)) = 1 ]; then
        measure /dev/null "${tav[@]}" < "$tavIn" >> "$work/tav.times"
        measure /dev/null "${ossl[@]}" < "$osslIn" >> "$work/ossl.times"
        measure /dev/null "${b64[@]}" < "$b64In" >> "$work/b64.times"
        measure /dev/null cat < "$tavIn" >> "$work/cat.times"
      else
        measure /dev/null cat < "$tavIn" >> "$work/cat.times"
        measure /dev/null "${b64[@]}" < "$b64In" >> "$work/b64.times"
        measure /dev/null "${ossl[@]}" < "$osslIn" >> "$work/ossl.times"
        measure /dev/null "${tav[@]}" < "$tavIn" >> "$work/tav.times"
      fi
    done
    ts=$(cut -d' ' -f1 "$work/tav.times" | median)
    os=$(cut -d' ' -f1 "$work/ossl.times" | median)
    bs=$(cut -d' ' -f1 "$work/b64.times" | median)
    cs=$(cut -d' ' -f1 "$work/cat.times" | median)
    tm=$(cut -d' ' -f2 "$work/tav.times" | median)
    om=$(cut -d' ' -f2 "$work/ossl.times" | median)
    spread=$(paste -d' ' "$work/tav.times" "$work/ossl.times" |
      awk 'NR == 1 { lo = hi = $1 / $3 } { r = $1 / $3; if (r < lo) lo = r; if (r > hi) hi = r }
           END { printf "%.2f-%.2fx", lo, hi }')
    awk -v w="$op/$text" -v ts="$ts" -v os="$os" -v bs="$bs" -v cs="$cs" -v tm="$tm" -v om="$om" -v sp="$spread" \
      'BEGIN { printf "%-14s %10.3f %10.3f %6.2fx %13s %10.3f %6.2fx %10.3f %6.2fx %10.1f %10.1f\n", w, ts, os, ts / os, sp, bs, ts / bs, cs, ts / cs, tm / 1024, om / 1024 }'
  done
done
