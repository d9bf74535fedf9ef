#!/bin/sh
# Makes the voice recordings ../NAME.wav from voices.txt with espeak-ng and sox (Debian
# packages espeak-ng and sox). Only a person changing a voice line runs this; the data-set
# build reads the WAV files and needs neither program.
#
# A line is spoken loud and fast, then made a shout: its pitch bent along the line's
# contour, a touch of overdrive for the strain in the throat, compressed so the words
# stay level, a small room around it, a quick fade at the end, the peak at -6 dB (the
# house level of content/README.md, room for the music and other sounds in the mixer).
set -e
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
grep -v '^[[:space:]]*#' voices.txt | grep -v '^[[:space:]]*$' |
while IFS='|' read -r name voice pitch speed bend grit room words; do
    name=$(echo $name); voice=$(echo $voice); pitch=$(echo $pitch); speed=$(echo $speed)
    bend=$(echo $bend); grit=$(echo $grit); room=$(echo $room)
    espeak-ng -v "$voice" -p "$pitch" -s "$speed" -a 180 -g 1 -w "$tmp/raw.wav" "$words"
    sox -D "$tmp/raw.wav" "$tmp/trimmed.wav" silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse
    [ "$bend" = "-" ] && bend="" || bend="bend -f 50 $bend"
    # The bend lags the words by 15-25 ms of murmur, cut off before the compander lifts it.
    sox -D "$tmp/trimmed.wav" "$tmp/bent.wav" highpass 160 gain -6 $bend
    sox -D "$tmp/bent.wav" "$tmp/shout.wav" silence 1 0.0005 3% overdrive "$grit" 12 \
        compand 0.003,0.09 -70,-70,-40,-22,-20,-12,0,-6 -3 -90 0.003 \
        equalizer 2400 1.2q 5 lowpass 3300
    sox -D "$tmp/shout.wav" "$tmp/room.wav" pad 0 0.15 reverb "$room" 40 25 100 8 -4
    sox -D "$tmp/room.wav" "$tmp/cut.wav" reverse silence 1 0.005 0.3% reverse
    sox -D "$tmp/cut.wav" -r 11025 -b 16 -c 1 "$tmp/norm.wav" highpass 60 norm -6 fade t 0.004 -0 0.06
    # A line that came out louder than the house level goes down to it (RMS -21 dB over the whole line, about -19 dB while it sounds).
    rms=$(sox "$tmp/norm.wav" -n stats 2>&1 | awk '/RMS lev dB/ {print $4}')
    sox -D "$tmp/norm.wav" "../$name.wav" gain "$(echo "$rms" | awk '{print ($1 > -21) ? -21 - $1 : 0}')"
    echo "$name.wav"
done
