#!/bin/sh
# Makes the voice recordings ../NAME.wav from voices.txt with espeak-ng and sox (Debian
# packages espeak-ng and sox). Only a person changing a voice line runs this; the data-set
# build reads the WAV files and needs neither program.
set -e
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
grep -v '^[[:space:]]*#' voices.txt | grep -v '^[[:space:]]*$' |
while IFS='|' read -r name voice pitch speed effects words; do
    name=$(echo $name); voice=$(echo $voice); pitch=$(echo $pitch); speed=$(echo $speed)
    espeak-ng -v "$voice" -p "$pitch" -s "$speed" -w "$tmp/raw.wav" "$words"
    # Shape, trim the silence around the words, bring the peak to -6 dB (room for the
    # music and other sounds in the mixer), then the stored form.
    sox "$tmp/raw.wav" "$tmp/shaped.wav" highpass 120 $effects
    sox "$tmp/shaped.wav" "$tmp/trimmed.wav" silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse
    sox "$tmp/trimmed.wav" -r 11025 -b 16 -c 1 "../$name.wav" norm -6 fade 0.005 -0 0.02
    echo "$name.wav"
done
