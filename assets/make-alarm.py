#!/usr/bin/env python3
"""Writes Alarm1.wav: two short tones (880 Hz, then 660 Hz), 0.3 s, 16-bit mono at 11025 Hz."""
import math
import struct
import wave

RATE = 11025
TONE = 0.15

frames = bytearray()
for i in range(int(RATE * 2 * TONE)):
    t = i / RATE
    frequency = 880 if t < TONE else 660
    local = t if t < TONE else t - TONE
    # Soft edges, so the speaker does not click.
    envelope = max(0.0, min(1.0, local / 0.01, (TONE - local) / 0.02))
    frames += struct.pack('<h', int(0.6 * 32767 * envelope * math.sin(2 * math.pi * frequency * t)))

with wave.open('Alarm1.wav', 'wb') as out:
    out.setnchannels(1)
    out.setsampwidth(2)
    out.setframerate(RATE)
    out.writeframes(bytes(frames))
