"""The module on a real X server: the screen and the clipboard."""
import os
import shutil
import subprocess
import time

import numpy as np
import pytest
from PIL import Image

import brevant

pytestmark = pytest.mark.skipif(not os.environ.get("DISPLAY"), reason="needs an X server")


def wait_until(predicate, seconds=10.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    return predicate()


@pytest.fixture
def noise(tmp_path):
    rng = np.random.default_rng(11)
    picture = rng.integers(0, 256, size=(120, 160, 3), dtype=np.uint8)
    path = tmp_path / "noise.png"
    Image.fromarray(picture).save(path)
    return picture, path


def test_screen_search_finds_a_window_where_the_screen_shows_it(noise):
    display = shutil.which("display")
    if not display:
        pytest.skip("ImageMagick's display shows the picture")
    picture, path = noise
    pattern = picture[40:72, 50:90]
    viewer = subprocess.Popen([display, "-geometry", "+100+80", str(path)])
    try:
        hits = wait_until(lambda: brevant.find_image(pattern))
        assert len(hits) == 1
        box = hits[0]
        assert (box.w, box.h) == (40, 32)
        shot = brevant.screenshot()
        assert shot.dtype == np.uint8 and shot.ndim == 3 and shot.shape[2] == 3
        assert np.array_equal(shot[box.y:box.y + box.h, box.x:box.x + box.w], pattern)
        # haystack=None is the screen; the same hit through an explicit picture of it.
        assert brevant.find_image(pattern, shot) == hits
        assert brevant.find_image(pattern, first=True) == hits
    finally:
        viewer.kill()
        viewer.wait()


def test_clipboard_image_is_what_another_program_offers(noise):
    xclip = shutil.which("xclip")
    if not xclip:
        pytest.skip("xclip offers the picture")
    picture, path = noise
    owner = subprocess.Popen([xclip, "-quiet", "-selection", "clipboard", "-t", "image/png",
                              "-i", str(path)])
    try:
        got = wait_until(lambda: [a] if (a := brevant.clipboard_image()) is not None else None)
        assert got is not None
        assert np.array_equal(got[0], picture)
    finally:
        owner.kill()
        owner.wait()
