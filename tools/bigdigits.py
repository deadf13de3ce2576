#!/usr/bin/env python3
"""Writes bigdigits.csv: 70,000 images of 28 x 28 pixels (784 inputs, 0 to
255) with their digit, made from the 1,797 handwritten digits of 8 x 8
pixels that Debian's python3-sklearn ships (sklearn/datasets/data/
digits.csv.gz, BSD-3-Clause; see /usr/share/doc/python3-sklearn/copyright):
each a digit drawn at random, enlarged to 20 x 20 (bilinear), placed at a
random offset within 2 pixels of the middle of the 28 x 28 frame, with a little noise. The first 60,000
rows are for training, the last 10,000 for testing (./lab new --test 10000
takes its test rows at random; the file's order is the generator's). The
same file every time: the generator is seeded.

  python3 tools/bigdigits.py [OUT.csv]   (default build/bigdigits.csv)
"""
import gzip
import sys

import numpy as np

SOURCE = "/usr/lib/python3/dist-packages/sklearn/datasets/data/digits.csv.gz"
ROWS, SIDE, INNER = 70000, 28, 20


def enlarge(image, size):
    """An 8 x 8 image enlarged to size x size by bilinear interpolation."""
    at = np.linspace(0, 7, size)
    low = np.floor(at).astype(int)
    high = np.minimum(low + 1, 7)
    frac = at - low
    rows = image[low, :] * (1 - frac)[:, None] + image[high, :] * frac[:, None]
    return rows[:, low] * (1 - frac)[None, :] + rows[:, high] * frac[None, :]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "build/bigdigits.csv"
    with gzip.open(SOURCE, "rt") as f:
        table = np.loadtxt(f, delimiter=",")
    images, digits = table[:, :64].reshape(-1, 8, 8) / 16.0, table[:, 64].astype(int)
    big = np.array([enlarge(i, INNER) for i in images])
    rng = np.random.default_rng(784)
    picks = rng.integers(0, len(images), ROWS)
    offsets = rng.integers(2, SIDE - INNER - 1, (ROWS, 2))  # within 2 pixels of the middle
    with open(out, "w") as f:
        f.write(",".join("p%d" % k for k in range(SIDE * SIDE)) + ",digit\n")
        for n in range(ROWS):
            frame = np.zeros((SIDE, SIDE))
            y, x = offsets[n]
            frame[y:y + INNER, x:x + INNER] = big[picks[n]]
            frame = np.clip(frame + rng.normal(0, 0.05, frame.shape), 0, 1)
            pixels = np.rint(frame * 255).astype(int).ravel()
            f.write(",".join(map(str, pixels)) + ",%d\n" % digits[picks[n]])


if __name__ == "__main__":
    main()
