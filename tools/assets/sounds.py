"""The sound cues, synthesised from fixed seeds and encoded with lame.

Every cue is built as floating point samples, peak-normalised below full scale
(so the MP3 decoder's overshoot cannot clip), written as 16-bit WAV and encoded
with fixed lame options, which gives the same bytes on every run. The WAV is
kept beside its MP3: the client plays cues from it, decoded once, in memory.
"""
import os
import shutil
import subprocess
import tempfile
import wave

import numpy as np

RATE = 44100
TAU = 2 * np.pi


def t_axis(dur):
    return np.arange(int(round(dur * RATE)), dtype=np.float64) / RATE


def env_ad(n, attack, decay):
    """Attack then exponential decay (seconds), n samples."""
    t = np.arange(n) / RATE
    a = np.clip(t / max(attack, 1e-4), 0, 1)
    return a * np.exp(-np.maximum(t - attack, 0) / decay)


def band_noise(n, lo, hi, rng):
    """White noise kept between lo and hi Hz, with soft band edges."""
    x = rng.normal(0, 1, n)
    f = np.fft.rfftfreq(n, 1 / RATE)
    X = np.fft.rfft(x)
    edge = 0.25
    m = 1 / (1 + np.exp(-(f - lo) / (lo * edge + 1))) * 1 / (1 + np.exp((f - hi) / (hi * edge + 1)))
    y = np.fft.irfft(X * m, n)
    return y / (np.max(np.abs(y)) + 1e-9)


def place(buf, sig, at):
    i = int(round(at * RATE))
    j = min(len(buf), i + len(sig))
    if j > i:
        buf[i:j] += sig[:j - i]


def partials(dur, f0, ratios, amps, decays, attack=0.003):
    t = t_axis(dur)
    out = np.zeros_like(t)
    for r, a, d in zip(ratios, amps, decays):
        out += a * np.sin(TAU * f0 * r * t) * env_ad(len(t), attack, d)
    return out


def simple_reverb(x, rng, time=0.9, mix=0.18):
    """Convolution with a fixed-seed decaying noise tail: a small warm room."""
    n = int(time * RATE)
    tail = band_noise(n, 200, 6000, rng) * np.exp(-np.arange(n) / RATE / (time / 5))
    tail /= np.sqrt(np.sum(tail ** 2))
    wet = np.concatenate([np.convolve(x, tail), [0.0]])[:len(x) + n]
    dry = np.concatenate([x, np.zeros(n)])
    return dry * (1 - mix) + wet * mix * 3


def fade_out(x, dur):
    n = min(len(x), int(dur * RATE))
    x[-n:] *= np.linspace(1, 0, n) ** 2
    return x


def trim_tail(x, thresh=10 ** (-60 / 20)):
    idx = np.nonzero(np.abs(x) > thresh * np.max(np.abs(x)))[0]
    return x[:idx[-1] + 1] if len(idx) else x


# ------------------------------------------------------------------ cues ---
def loading():
    """Login chime: a rising bell arpeggio with a short room."""
    rng = np.random.RandomState(101)
    out = np.zeros(int(1.3 * RATE))
    for k, f in enumerate((783.99, 1046.5, 1318.5, 1567.98)):
        note = partials(1.0 - k * 0.1, f, [1, 2.0, 3.01, 4.2], [1, 0.32, 0.12, 0.06], [0.55, 0.25, 0.12, 0.07])
        place(out, note * (0.8 + 0.07 * k), 0.11 * k)
    out = simple_reverb(out, rng, 0.8, 0.2)
    return fade_out(trim_tail(out), 0.15)


def tick():
    """Clock tick: a soft wooden knock, well under 150 ms."""
    rng = np.random.RandomState(202)
    dur = 0.07
    n = int(dur * RATE)
    click = band_noise(n, 1800, 7000, rng) * env_ad(n, 0.0005, 0.004)
    body = partials(dur, 1250, [1, 2.7], [1, 0.35], [0.012, 0.006], attack=0.0008)
    low = partials(dur, 520, [1], [0.6], [0.018], attack=0.001)
    x = 0.5 * click + body + low
    return fade_out(x, 0.01)


def matka():
    """Pot rattle: numbered balls tumbling in a brass pot, about two seconds."""
    rng = np.random.RandomState(303)
    dur = 2.0
    out = np.zeros(int(dur * RATE))
    t = 0.0
    while t < dur - 0.08:
        shake = 0.55 + 0.45 * np.sin(TAU * 3.2 * t) ** 2           # the pot is rocked
        if rng.rand() < shake:
            n = int(0.05 * RATE)
            f = rng.uniform(1400, 3800)
            hit = partials(0.05, f, [1, 1.73, 2.61], [1, 0.5, 0.25], [0.012, 0.008, 0.005], attack=0.0004)
            hit += 0.6 * band_noise(n, 1500, 9000, rng) * env_ad(n, 0.0003, 0.003)
            pot = partials(0.05, rng.uniform(190, 260), [1, 2.4], [0.5, 0.2], [0.03, 0.015], attack=0.001)
            place(out, (hit + pot) * rng.uniform(0.35, 1.0) * (0.6 + 0.4 * shake), t)
        t += rng.uniform(0.012, 0.045)
    env = np.minimum(1, np.arange(len(out)) / (0.06 * RATE))
    out *= env
    return fade_out(out, 0.35)


def noselect():
    """Clear: a soft falling two-note glide."""
    rng = np.random.RandomState(404)
    dur = 0.42
    t = t_axis(dur)
    f = 880 * (0.5 ** (np.clip(t / 0.3, 0, 1)))                  # one octave down
    phase = TAU * np.cumsum(f) / RATE
    tone = (np.sin(phase) + 0.25 * np.sin(2 * phase)) * env_ad(len(t), 0.01, 0.16)
    air = band_noise(len(t), 800, 5000, rng) * env_ad(len(t), 0.03, 0.08) * 0.15
    return fade_out(tone + air, 0.08)


def chip_click(rng, pitch=1.0):
    n = int(0.06 * RATE)
    crack = band_noise(n, 2500, 9000, rng) * env_ad(n, 0.0003, 0.0025)
    ring = partials(0.06, 3100 * pitch, [1, 1.52, 2.37], [1, 0.6, 0.3], [0.018, 0.012, 0.008], attack=0.0004)
    return crack * 0.8 + ring * 0.6


def bet():
    """Chip placed: one chip landing on another, two quick clicks."""
    rng = np.random.RandomState(505)
    out = np.zeros(int(0.16 * RATE))
    place(out, chip_click(rng, 1.0), 0.0)
    place(out, chip_click(rng, 1.08) * 0.45, 0.042)
    return fade_out(out, 0.03)


def take():
    """Winnings taken: two coins ringing against each other."""
    rng = np.random.RandomState(606)
    out = np.zeros(int(1.0 * RATE))
    ratios = [1, 2.32, 3.76, 5.12]
    place(out, partials(0.9, 1760, ratios, [1, 0.5, 0.3, 0.15], [0.35, 0.2, 0.12, 0.07], 0.0006), 0.0)
    place(out, partials(0.8, 2093, ratios, [0.8, 0.45, 0.25, 0.1], [0.3, 0.18, 0.1, 0.06], 0.0006), 0.11)
    n = int(0.01 * RATE)
    place(out, band_noise(n, 3000, 12000, rng) * env_ad(n, 0.0002, 0.002) * 0.6, 0.0)
    place(out, band_noise(n, 3000, 12000, rng) * env_ad(n, 0.0002, 0.002) * 0.5, 0.11)
    out = simple_reverb(out, rng, 0.5, 0.12)
    return fade_out(trim_tail(out), 0.12)


def shuffle():
    """Card shuffle: two riffles and a bridge, about two seconds."""
    rng = np.random.RandomState(707)
    dur = 2.0
    out = np.zeros(int(dur * RATE))
    for start, length in ((0.03, 0.8), (1.0, 0.75)):
        k = 0
        t = start
        while t < start + length:
            p = (t - start) / length
            gap = 0.006 + 0.02 * (1 - np.sin(np.pi * p))              # fast in the middle of a riffle
            n = int(0.014 * RATE)
            flap = band_noise(n, 1200, 8000, rng) * env_ad(n, 0.0008, 0.0035)
            place(out, flap * rng.uniform(0.4, 1.0) * (0.5 + 0.5 * np.sin(np.pi * p)), t)
            t += gap * rng.uniform(0.7, 1.3)
            k += 1
        # the riffle's soft whoosh
        n = int(length * RATE)
        wh = band_noise(n, 300, 3000, rng) * np.sin(np.linspace(0, np.pi, n)) ** 2 * 0.12
        place(out, wh, start)
    # bridge: the halves pushed together
    n = int(0.2 * RATE)
    place(out, band_noise(n, 400, 4000, rng) * np.sin(np.linspace(0, np.pi, n)) * 0.3, 1.78)
    return fade_out(out, 0.1)


CUES = [  # file, builder, peak in dBFS
    ("loading.mp3", loading, -1.5),
    ("time.mp3", tick, -8.0),
    ("MatkaSound.mp3", matka, -2.0),
    ("noselect.mp3", noselect, -3.0),
    ("bet.mp3", bet, -2.0),
    ("take.mp3", take, -2.0),
    ("shuffle.mp3", shuffle, -2.5),
]


def write_wav(path, x, peak_db):
    x = x / (np.max(np.abs(x)) + 1e-12) * 10 ** (peak_db / 20)
    pcm = np.round(x * 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def encode(wav, mp3):
    # fixed options: constant 128 kbit/s mono, no ReplayGain scan, no ID3 tag
    subprocess.run(["lame", "--quiet", "--noreplaygain", "-m", "m", "-b", "128", "--cbr", "-q", "2",
                    wav, mp3], check=True)


def decoded_peak(mp3):
    """Peak of the decoded MP3 as sox reports it (1.0 = full scale)."""
    r = subprocess.run(["sox", mp3, "-n", "stat"], capture_output=True, text=True, check=True)
    for line in r.stderr.splitlines():
        if line.startswith("Maximum amplitude"):
            hi = float(line.split(":")[1])
        if line.startswith("Minimum amplitude"):
            lo = float(line.split(":")[1])
    return max(abs(hi), abs(lo))


def wav_name(mp3_name):
    return mp3_name[:-4] + ".wav"


def generate(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    made = []
    with tempfile.TemporaryDirectory() as tmp:
        for name, fn, peak in CUES:
            wav = os.path.join(tmp, name + ".wav")
            write_wav(wav, fn(), peak)
            shutil.copyfile(wav, os.path.join(out_dir, wav_name(name)))
            dst = os.path.join(out_dir, name)
            encode(wav, dst)
            p = decoded_peak(dst)
            if p >= 0.999:
                raise SystemExit(f"{name}: decoded peak {p:.3f} clips")
            made.append(name)
    return made
