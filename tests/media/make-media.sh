#!/usr/bin/env bash
# Makes the small media files the tests play. Usage: make-media.sh OUTDIR
set -euo pipefail
out=${1:?output folder}
mkdir -p "$out"
cd "$out"
[ -f .done-v5 ] && exit 0

ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }

# Video CD track: MPEG-1 program stream, 352x288 at 25 fps, MP2 sound, named .DAT.
ff -f lavfi -i "testsrc=size=352x288:rate=25:duration=4" \
   -f lavfi -i "sine=frequency=440:duration=4" \
   -c:v mpeg1video -b:v 1150k -g 12 -c:a mp2 -b:a 224k -ar 44100 -f vob -muxrate 10080000 \
   -packetsize 2324 clip.DAT
# AVI with MPEG-4 video and MP3 sound, 3 s.
ff -f lavfi -i "testsrc2=size=320x240:rate=25:duration=3" \
   -f lavfi -i "sine=frequency=660:duration=3" \
   -c:v mpeg4 -q:v 5 -c:a libmp3lame -b:a 96k clip.avi
# Sound only, 3 s.
ff -f lavfi -i "sine=frequency=550:duration=3" -c:a libmp3lame -b:a 96k tone.mp3
# Three 2 s clips for play lists, each a flat colour so a screenshot tells them apart.
for c in red green blue; do
    ff -f lavfi -i "color=c=$c:size=320x240:rate=25:duration=2" \
       -f lavfi -i "sine=frequency=330:duration=2" \
       -c:v mpeg4 -q:v 5 -c:a libmp3lame -b:a 64k "$c.avi"
done
# Windows Media (ASF) and DVD (.vob) clips, 2 s.
ff -f lavfi -i "testsrc2=size=320x240:rate=25:duration=2" \
   -f lavfi -i "sine=frequency=770:duration=2" \
   -c:v wmv2 -b:v 400k -c:a wmav2 -b:a 64k clip.wmv
ff -f lavfi -i "testsrc2=size=352x288:rate=25:duration=2" \
   -f lavfi -i "sine=frequency=880:duration=2" \
   -c:v mpeg2video -b:v 1500k -g 12 -c:a mp2 -b:a 128k -f vob clip.vob
# MPEG transport stream, 20 s: sent at about real time with no length, it
# stands for a live stream.
ff -f lavfi -i "testsrc=size=160x120:rate=25:duration=20" \
   -f lavfi -i "sine=frequency=440:duration=20" \
   -c:v mpeg2video -b:v 200k -g 12 -c:a mp2 -b:a 64k -f mpegts live.ts
# Audio CD image: three 3 s tracks of 440, 660 and 880 Hz as raw CD sectors
# (16-bit little-endian stereo at 44.1 kHz; 3 s is 225 whole sectors), with
# CD-Text in the cue sheet.
: > audiocd.bin
for f in 440 660 880; do
    ff -f lavfi -i "sine=frequency=$f:duration=3:sample_rate=44100" -ac 2 -c:a pcm_s16le -f s16le part.raw
    cat part.raw >> audiocd.bin
done
rm -f part.raw
cat > audiocd.cue <<'CUE'
TITLE "Test Tones"
PERFORMER "Zantor Test Band"
FILE "audiocd.bin" BINARY
  TRACK 01 AUDIO
    TITLE "Low Tone"
    INDEX 01 00:00:00
  TRACK 02 AUDIO
    TITLE "Middle Tone"
    PERFORMER "Guest Player"
    INDEX 01 00:03:00
  TRACK 03 AUDIO
    TITLE "High Tone"
    INDEX 01 00:06:00
CUE
# Super Video CD image: two 3 s MPEG-2 clips (440 and 660 Hz) in its MPEG2 folder.
if command -v vcdimager >/dev/null; then
    for i in 1 2; do
        ff -f lavfi -i "testsrc=size=480x576:rate=25" -f lavfi -i "sine=frequency=$((220 + 220 * i))" \
           -t 3 -target pal-svcd "svcd$i.mpg"
    done
    vcdimager -t svcd -c svcd.cue -b svcd.bin svcd1.mpg svcd2.mpg >/dev/null
    rm -f svcd1.mpg svcd2.mpg
fi
# An XML play list of two of them, one by a relative path, one nested.
cat > list.asx <<'ASX'
<ASX version="3.0">
  <Title>Test list</Title>
  <Entry><Ref href="red.avi"/></Entry>
  <Entry><Ref HREF="inner.asx"/></Entry>
</ASX>
ASX
cat > inner.asx <<'ASX'
<asx version="3.0"><entry><ref href="blue.avi" /></entry></asx>
ASX
# Refused inputs.
: > empty.avi
echo "this is not a video" > text.avi
mkdir -p folder.avi
touch .done-v5
