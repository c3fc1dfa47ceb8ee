#!/usr/bin/env python3
"""Writes the sample game's small generated sounds: short tones as RIFF WAVE files.

Run from anywhere; the files land in data/sound/ and data/music/ beside this tool's folder.
The results are committed, so the game and its tests never need this tool to run.
"""
import math
import os
import struct
import wave

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
RATE = 22050


def tone(frequency, seconds, volume=0.5, fade=0.01):
    """Samples of a sine tone with short fades at both ends (no clicks)."""
    count = int(RATE * seconds)
    edge = max(1, int(RATE * fade))
    samples = []
    for i in range(count):
        envelope = min(1.0, i / edge, (count - 1 - i) / edge)
        samples.append(volume * envelope * math.sin(2 * math.pi * frequency * i / RATE))
    return samples


def tune(notes, seconds):
    """Samples of the notes played one after the other, each for the given time."""
    samples = []
    for note in notes:
        samples += tone(note, seconds, 0.3, 0.05)
    return samples


def write(path, samples):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", int(s * 32767)) for s in samples))


def main():
    sounds = os.path.join(ROOT, "sound")
    music = os.path.join(ROOT, "music")
    os.makedirs(sounds, exist_ok=True)
    os.makedirs(music, exist_ok=True)
    write(os.path.join(sounds, "click.wav"), tone(1200, 0.04, 0.4, 0.005))
    write(os.path.join(sounds, "beep.wav"), tone(660, 0.15))
    write(os.path.join(sounds, "alert.wav"), tone(880, 0.12) + tone(587, 0.18))
    # Three falling notes: rebels rise.
    write(os.path.join(sounds, "revolt.wav"), tone(440, 0.1) + tone(370, 0.1) + tone(294, 0.2))
    # A colony founded rises, a colony failed falls.
    write(os.path.join(sounds, "colonisationsuccess.wav"), tune((523, 659, 784), 0.15))
    write(os.path.join(sounds, "colonisationfailure.wav"), tune((392, 330, 262), 0.15))
    # Two quick high notes: money comes in.
    write(os.path.join(sounds, "moneyin.wav"), tone(1320, 0.06) + tone(1760, 0.1))
    # The same falling: money goes out.
    write(os.path.join(sounds, "moneyout.wav"), tone(1760, 0.06) + tone(1320, 0.1))
    # Stability rises or falls by a step.
    write(os.path.join(sounds, "stabilityup.wav"), tune((440, 554, 659), 0.12))
    write(os.path.join(sounds, "stabilitydown.wav"), tune((659, 554, 440), 0.12))
    # A new level of technology: a rising fanfare.
    write(os.path.join(sounds, "techadvance.wav"), tune((523, 659, 784, 1047), 0.12))
    # A new ruler: a slow, stately fall and rise.
    write(os.path.join(sounds, "newmonarch.wav"), tune((392, 330, 392, 523), 0.18))
    # A spy's mission: a sly rise when it succeeded, a dull fall when it failed.
    write(os.path.join(sounds, "spiesuccess.wav"), tone(587, 0.08) + tone(880, 0.14))
    write(os.path.join(sounds, "spiefailure.wav"), tone(349, 0.08) + tone(233, 0.18))
    # A unit disbanded: one low drum-like note.
    write(os.path.join(sounds, "disband_unit.wav"), tone(196, 0.25, 0.6, 0.05))
    # Orders to units: a march sets out, a fleet sets sail, an order that cannot be obeyed buzzes.
    write(os.path.join(sounds, "army_move.wav"), tone(196, 0.08) + tone(262, 0.12))
    write(os.path.join(sounds, "navy_move.wav"), tune((294, 392), 0.12))
    write(os.path.join(sounds, "illegal_moveorder.wav"), tone(110, 0.2, 0.4))
    # An event: a bell-like call of two notes and a held third.
    write(os.path.join(sounds, "events_general.wav"), tune((659, 784), 0.1) + tone(988, 0.3))
    # A diplomatic answer: a bright rise when it was accepted, a fall when it was refused.
    write(os.path.join(sounds, "diplomaticsuccess.wav"), tune((587, 740, 880), 0.12))
    write(os.path.join(sounds, "diplomaticfailure.wav"), tune((440, 370, 294), 0.12))
    # War declared: a low call to arms by us; a falling, ominous one when it is declared on us.
    write(os.path.join(sounds, "declarewar.wav"), tune((196, 262, 196), 0.12) + tone(131, 0.3))
    write(os.path.join(sounds, "declarewar_onus.wav"), tune((330, 262, 208), 0.15) + tone(165, 0.35))
    # A window opening rises, closing falls.
    write(os.path.join(sounds, "windowopen.wav"), tone(523, 0.05, 0.35) + tone(784, 0.07, 0.35))
    write(os.path.join(sounds, "windowclose.wav"), tone(784, 0.05, 0.35) + tone(523, 0.07, 0.35))
    # Two short tunes of four notes for the music playlist, played one after the other.
    write(os.path.join(music, "theme.wav"), tune((392, 494, 587, 784), 0.5))
    write(os.path.join(music, "march.wav"), tune((523, 440, 349, 262), 0.4))


if __name__ == "__main__":
    main()
