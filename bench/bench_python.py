#!/usr/bin/env python3
"""find_image on a full-HD NumPy picture against OpenCV's template matching, in one run.

Usage: PYTHONPATH=build/python python3 bench/bench_python.py   (needs python3-opencv)
Prints the median of each and their ratio.
"""
import statistics
import time

import numpy as np

import brevant

try:
    import cv2
except ImportError:  # pragma: no cover
    cv2 = None


def desktop_like(width, height, rng):
    """Flat areas, a gradient and text-like detail: what a screenshot holds."""
    picture = np.full((height, width, 3), 236, np.uint8)
    picture[: height // 3] = np.linspace(40, 200, width, dtype=np.uint8)[None, :, None]
    for _ in range(400):
        x, y = rng.integers(0, width - 60), rng.integers(height // 3, height - 14)
        picture[y:y + 13, x:x + 60] = rng.choice([0, 236], size=(13, 60, 1), p=[0.3, 0.7])
    return picture


def median_seconds(call, repeat=15):
    call()
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        call()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def main():
    rng = np.random.default_rng(3)
    hay = desktop_like(1920, 1080, rng)
    pattern = hay[700:732, 900:932].copy()
    ours = median_seconds(lambda: brevant.find_image(pattern, hay))
    print(f"brevant.find_image  full HD, 32x32: {ours * 1e3:8.2f} ms")
    if cv2 is None:
        print("cv2 not installed (apt-get install python3-opencv) - no comparison")
        return

    def opencv():
        scores = cv2.matchTemplate(hay, pattern, cv2.TM_SQDIFF)
        return np.argwhere(scores <= 0)

    theirs = median_seconds(opencv, repeat=5)
    print(f"cv2.matchTemplate   full HD, 32x32: {theirs * 1e3:8.2f} ms")
    print(f"ratio (OpenCV / brevant): {theirs / ours:.0f}x")
    hits = {(b.x, b.y) for b in brevant.find_image(pattern, hay)}
    cv_hits = {(int(x), int(y)) for y, x in opencv()}
    print(f"hits: brevant {len(hits)}, OpenCV at threshold 0 {len(cv_hits)}")


if __name__ == "__main__":
    main()
