"""The alarm and snapshot sounds: short synthesised WAV files that loop
cleanly (they start and end at silence)."""

import math
import random

RATE = 22050


def _envelope(t, length, attack=0.01, release=0.04):
    if t < attack:
        return t / attack
    if t > length - release:
        return max(0.0, (length - t) / release)
    return 1.0


def _tone(freqs, length, volume=0.5, partials=(1.0, 0.35, 0.12)):
    """A note of one or more frequencies with a few soft overtones."""
    out = []
    for i in range(int(length * RATE)):
        t = i / RATE
        s = 0.0
        for f in freqs:
            for k, a in enumerate(partials):
                s += a * math.sin(2 * math.pi * f * (k + 1) * t)
        out.append(s * volume * _envelope(t, length) / (len(freqs) * sum(partials)))
    return out


def _silence(length):
    return [0.0] * int(length * RATE)


def _sweep(f0, f1, length, volume=0.45):
    out, phase = [], 0.0
    for i in range(int(length * RATE)):
        t = i / RATE
        f = f0 + (f1 - f0) * t / length
        phase += 2 * math.pi * f / RATE
        out.append((math.sin(phase) + 0.3 * math.sin(2 * phase)) / 1.3 * volume * _envelope(t, length, 0.02, 0.05))
    return out


def alert():
    # the general alarm: two alternating tones
    return _tone([880], 0.22) + _silence(0.04) + _tone([660], 0.22) + _silence(0.04) + \
        _tone([880], 0.22) + _silence(0.04) + _tone([660], 0.22) + _silence(0.3)


def alert1():
    # a rising chirp, repeated
    return (_sweep(500, 1200, 0.35) + _silence(0.1)) * 2 + _silence(0.25)


def alert2():
    # three short beeps
    return (_tone([1050], 0.09) + _silence(0.07)) * 3 + _silence(0.45)


def alert3():
    # a low pulse
    return _tone([330, 495], 0.45, 0.55) + _silence(0.35)


def alert4():
    # a siren sweep up and down
    return _sweep(600, 1100, 0.5) + _sweep(1100, 600, 0.5) + _silence(0.1)


def alert5():
    # fever: urgent high double beeps
    return (_tone([1320], 0.08, 0.5) + _silence(0.05) + _tone([1320], 0.08, 0.5) + _silence(0.18)) * 2 + _silence(0.2)


def alert6():
    # a soft chime
    return _tone([784, 1175], 0.5, 0.45, (1.0, 0.2, 0.05)) + _silence(0.5)


def cap():
    # a camera shutter: two short clicks of filtered noise
    rnd = random.Random(7)
    out = []
    for length, volume in ((0.035, 0.7), (0.05, 0.5)):
        prev = 0.0
        for i in range(int(length * RATE)):
            t = i / RATE
            prev = prev * 0.55 + rnd.uniform(-1, 1) * 0.45
            out.append(prev * volume * math.exp(-t * 90) * _envelope(t, length, 0.001, 0.005))
        out += _silence(0.045)
    return out


SOUNDS = {
    'alert.wav': alert, 'alert1.wav': alert1, 'alert2.wav': alert2, 'alert3.wav': alert3, 'alert4.wav': alert4,
    'alert5.wav': alert5, 'alert6.wav': alert6, 'cap.wav': cap,
}
