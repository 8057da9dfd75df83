#!/bin/sh
# Writes the seed corpus of the start-data fuzzer into fuzz/corpus. The replay
# test reads every file there: one named ok-* must be accepted and one named
# refused-* refused; every file must pass the shared checks. Files added later
# (inputs the fuzzer found) are left alone.
set -e
export LC_ALL=C
DIR=$(dirname "$0")/corpus
mkdir -p "$DIR"

trailer() {
    printf '%s\n' \
        'Dit bestand bevat data van de Telmaris Prijsvraag "Kronkelrit"' \
        'Als je dit bestand aan de redactie toestuurt, vergeet niet de ' \
        'volgende regels in te vullen (indien van toepassing):' \
        'Naam: ' 'Leeftijd: ' 'Klas: ' 'School: '
}

# Column x of an N board with a fixed pattern of 0 and 1: seed P picks it.
column() {
    n=$1 x=$2 p=$3 y=1 s=""
    while [ "$y" -le "$n" ]; do
        s="$s$(( (x * p + y * y + x * y) % 5 < 2 ))"
        y=$((y + 1))
    done
    printf '%s\n' "$s"
}

# board N P: line 1 and the N column lines.
board() {
    printf '%s\n' "$1"
    x=1
    while [ "$x" -le "$1" ]; do
        column "$1" "$x" "$2"
        x=$((x + 1))
    done
}

# valid N P X ROW O STEPS: a whole file as the save writes it, LF line ends.
valid() {
    board "$1" "$2"
    printf '(%s,%s) Startpositie auto\n' "$3" "$4"
    printf '%s Startrichting auto\n' "$5"
    printf '%s Aantal stappen van de auto\n' "$6"
    trailer
}

crlf() { sed 's/$/\r/'; }
cr() { tr '\n' '\r'; }
put() { cat >"$DIR/$1"; }

# Accepted files.
{ printf '4\n'; printf '0000\n0000\n0000\n0000\n'; printf '(2,2) Startpositie auto\n';
  printf '3 Startrichting auto\n0 Aantal stappen van de auto\n'; trailer; } | crlf | put ok-n4-start.txt
valid 7 3 5 3 2 123 | crlf | put ok-n7.txt
valid 25 7 13 13 1 4567 | crlf | put ok-n25.txt
valid 5 2 1 5 4 9 | put ok-lf-only.txt
valid 6 4 6 1 2 31 | cr | put ok-cr-only.txt
valid 4 5 2 -4 3 0 | crlf | put ok-start-below-board.txt
valid 4 6 0 5 4 0 | crlf | put ok-start-on-border.txt
valid 4 8 26 -21 1 0 | crlf | put ok-start-far-corner.txt
{ printf '4\n01234\n4321\n0000\n2222\n(3,1) Startpositie auto\n5 Startrichting auto\n'; } | crlf \
    | put ok-cell-values-direction-5.txt
printf '4\n1111xyz\n0000\n0101\n1010 rest\nx3,-0)9,9)\n2 ' | put ok-loose-no-trailer.txt
valid 4 1 2 3 3 0 | awk '{ printf "%s%s", $0, (NR % 3 == 0 ? "\r" : NR % 3 == 1 ? "\r\n" : "\n") }' \
    | put ok-mixed-line-ends.txt

# Refused files, one for each kind of refusal.
: | put refused-empty.txt
printf '\357\273\277' | put refused-only-byte-order-mark.txt
{ printf '\357\273\277'; valid 4 1 3 2 3 0 | crlf; } | put refused-byte-order-mark.txt
printf ' +4 \n1111xyz\n0000\n0101\n1010 rest\n ( 3 , -0 )\n\t2\tStartrichting' \
    | put refused-blanks-no-trailer.txt
valid 4 1 2 2 3 0 | sed '1s/.*/+4/' | crlf | put refused-side-plus-sign.txt
valid 4 1 2 2 3 0 | sed '6s/(2,/( 2,/' | crlf | put refused-start-blank.txt
valid 4 1 2 2 3 0 | sed '7s/ .*//' | crlf | put refused-direction-alone.txt
valid 4 1 2 2 3 0 | sed '1s/.*/vier/' | crlf | put refused-side-not-a-number.txt
valid 4 1 2 2 3 0 | sed '1s/.*/26/' | crlf | put refused-side-too-large.txt
valid 4 1 2 2 3 0 | sed '1s/.*/3/' | crlf | put refused-side-too-small.txt
valid 4 1 2 2 3 0 | sed '1s/.*/18446744073709551620/' | crlf | put refused-side-huge.txt
valid 7 3 5 3 2 0 | head -n 5 | crlf | put refused-column-missing.txt
valid 7 3 5 3 2 0 | sed '4s/.$//' | crlf | put refused-column-short.txt
valid 7 3 5 3 2 0 | sed '6s/^./5/' | crlf | put refused-column-digit-5.txt
valid 7 3 5 3 2 0 | sed '3s/^../0x/' | crlf | put refused-column-letter.txt
valid 4 1 2 2 3 0 | head -n 5 | crlf | put refused-start-missing.txt
valid 4 1 2 2 3 0 | sed '6s/)//' | crlf | put refused-start-no-bracket.txt
valid 4 1 2 2 3 0 | sed '6s/,/;/' | crlf | put refused-start-no-comma.txt
valid 4 1 27 2 3 0 | crlf | put refused-start-too-far-right.txt
valid 4 1 2 -22 3 0 | crlf | put refused-start-too-far-down.txt
valid 4 1 2 99999999999 3 0 | crlf | put refused-start-huge.txt
valid 4 1 2 2 3 0 | head -n 6 | crlf | put refused-direction-missing.txt
valid 4 1 2 2 6 0 | crlf | put refused-direction-6.txt
valid 4 1 2 2 0 0 | crlf | put refused-direction-0.txt
valid 4 1 2 2 3 0 | sed '7s/ //' | crlf | put refused-direction-no-space.txt
# Binary noise from a fixed generator, so that the corpus does not change
# between runs.
printf "$(awk 'BEGIN { s = 20121; for (i = 0; i < 256; i++) {
    s = (s * 1103515245 + 12345) % 2147483648; printf "\\%03o", int(s / 65536) % 256 } }')" \
    | put refused-binary-noise.bin
printf '\177ELF\002\001\001\000\000\000\000\000\000\000\000\000\003\000>\000\001\000\000\000' \
    | put refused-binary-elf-header.bin
printf '\211PNG\r\n\032\n\000\000\000\rIHDR\000\000\000\200\000\000\000\200\010\006\000\000\000\303>a\313' \
    | put refused-binary-png-header.bin
printf '4\r\n\000\000\000\000\r\n\377\376\375\374\r\n' | put refused-binary-in-column.bin
