"""The Python module against the same cases as brevant-find, through every kind of input."""
import io
import os
import shutil
import subprocess
import threading

import numpy as np
import pytest
from PIL import Image

import brevant

FIND = os.environ.get("BREVANT_FIND")


@pytest.fixture(scope="module")
def pictures(tmp_path_factory):
    """A noise haystack with the pattern at (7, 5), and the pattern itself, in several forms."""
    rng = np.random.default_rng(7)
    hay = rng.integers(0, 256, size=(40, 60, 3), dtype=np.uint8)
    pattern = hay[5:5 + 6, 7:7 + 9].copy()
    folder = tmp_path_factory.mktemp("pictures")
    paths = {}
    for name, array in (("hay", hay), ("pattern", pattern)):
        for ext in ("bmp", "png"):
            path = folder / f"{name}.{ext}"
            Image.fromarray(array).save(path)
            paths[f"{name}.{ext}"] = path
    return hay, pattern, paths


def as_forms(array, path):
    """The same picture as a path (str and Path), file bytes, NumPy (RGB, RGBA, BGR) and PIL."""
    rgba = np.dstack([array, np.full(array.shape[:2], 255, np.uint8)])
    return [
        ("str path", str(path), {}),
        ("Path", path, {}),
        ("bytes", path.read_bytes(), {}),
        ("numpy RGB", array, {}),
        ("numpy RGBA", rgba, {}),
        ("numpy BGR", np.ascontiguousarray(array[:, :, ::-1]), {"bgr": True}),
        ("numpy BGRA", np.ascontiguousarray(rgba[:, :, [2, 1, 0, 3]]), {"bgr": True}),
        ("numpy BGR reversed rows", np.ascontiguousarray(array[::-1, :, ::-1])[::-1], {"bgr": True}),
        ("numpy view", np.asarray(array)[:, :, :], {}),
        ("PIL RGB", Image.fromarray(array), {}),
        ("PIL RGBA", Image.fromarray(rgba), {}),
    ]


def test_every_input_form_finds_the_pattern(pictures):
    hay, pattern, paths = pictures
    for ext in ("bmp", "png"):
        for (pname, pat, pkw), (hname, h, hkw) in zip(
                as_forms(pattern, paths[f"pattern.{ext}"]), as_forms(hay, paths[f"hay.{ext}"])):
            kw = {**pkw, **hkw}
            hits = brevant.find_image(pat, h, **kw)
            assert hits == [brevant.Box(7, 5, 9, 6)], (ext, pname, hname)


def test_box_is_a_named_tuple_with_a_center():
    box = brevant.Box(10, 20, 31, 13)
    assert box == (10, 20, 31, 13)
    assert (box.x, box.y, box.w, box.h) == (10, 20, 31, 13)
    assert box.center == (25, 26)


def test_options_as_brevant_find_has_them(pictures):
    hay, pattern, _ = pictures
    # A flat pattern: many hits, the first only, a rectangle, a transparent colour.
    flat = np.zeros((30, 30, 3), np.uint8)
    tile = np.zeros((2, 2, 3), np.uint8)
    assert len(brevant.find_image(tile, flat)) == 29 * 29
    assert brevant.find_image(tile, flat, first=True) == [brevant.Box(0, 0, 2, 2)]
    # The rectangle bounds where a hit starts, as in brevant-find.
    in_rect = brevant.find_image(tile, flat, rect="10,10,4,4")
    assert {(b.x, b.y) for b in in_rect} == {(x, y) for x in range(10, 15) for y in range(10, 15)}
    assert brevant.find_image(tile, flat, rect=(10, 10, 4, 4)) == brevant.find_image(
        tile, flat, rect="10,10,4,4")
    masked = pattern.copy()
    masked[0, 0] = (255, 0, 255)
    assert brevant.find_image(masked, hay) == []
    assert brevant.find_image(masked, hay, transparent=(255, 0, 255)) == [brevant.Box(7, 5, 9, 6)]
    assert brevant.find_image(masked, hay, transparent="255,0,255") == [brevant.Box(7, 5, 9, 6)]
    assert brevant.find_image(pattern, hay, rect="20,0,40,40") == []


@pytest.mark.skipif(not FIND, reason="BREVANT_FIND names the brevant-find program")
def test_same_hits_as_brevant_find(pictures):
    hay, pattern, paths = pictures
    flat = np.zeros((20, 25, 3), np.uint8)
    flat[3:9, 4:12] = (10, 200, 30)
    folder = paths["hay.bmp"].parent
    Image.fromarray(flat).save(folder / "flat.bmp")
    Image.fromarray(flat[3:5, 4:6]).save(folder / "tile.bmp")
    cases = [("pattern.bmp", "hay.bmp", []), ("tile.bmp", "flat.bmp", []),
             ("tile.bmp", "flat.bmp", ["--rect", "5,3,4,4"]), ("tile.bmp", "flat.bmp", ["--first"])]
    for pat, h, extra in cases:
        run = subprocess.run([FIND, "image", str(folder / pat), "--in", str(folder / h),
                              "--format", "json", *extra], capture_output=True, text=True)
        import json
        expected = [brevant.Box(o["x"], o["y"], o["w"], o["h"]) for o in json.loads(run.stdout)]
        rect = extra[1] if extra[:1] == ["--rect"] else None
        got = brevant.find_image(folder / pat, folder / h, rect=rect, first="--first" in extra)
        assert got == expected, (pat, h, extra)


def test_text_is_found_where_it_is_drawn(tmp_path):
    convert = shutil.which("convert")
    if not convert:
        pytest.skip("ImageMagick draws the text of this test")
    out = tmp_path / "text.bmp"
    # 8 pt at 96 dpi is 11 pixels; ImageMagick's points are pixels at its 72 dpi.
    subprocess.run([convert, "-size", "120x30", "xc:white", "+antialias", "-font", "DejaVu-Sans",
                    "-pointsize", "11", "-fill", "black", "-draw", "text 10,20 'Vexilla'",
                    "-type", "TrueColor", f"BMP3:{out}"], check=True)
    hits = brevant.find_text("Vexilla", "DejaVu Sans;8;0,0,0;", out)
    assert len(hits) == 1
    assert hits[0].x == 10
    assert brevant.find_text("Vexilla", "DejaVu Sans;9;0,0,0;", out) == []
    assert brevant.find_text("Vexilla", "DejaVu Sans;8;255,0,0;", out) == []
    picture = np.asarray(Image.open(out).convert("RGB"))
    assert brevant.find_text("Vexilla", "DejaVu Sans;8;0,0,0;", picture) == hits


def test_renderings_and_dpi_as_brevant_find_has_them(tmp_path):
    convert = shutil.which("convert")
    if not convert:
        pytest.skip("ImageMagick draws the text of this test")
    out = tmp_path / "plain.png"
    subprocess.run([convert, "-size", "160x40", "xc:white", "+antialias", "-font", "DejaVu-Sans",
                    "-pointsize", "15", "-fill", "black", "-draw", "text 12,26 'Hello world'",
                    str(out)], check=True)
    hits = brevant.find_text("Hello world", "DejaVu Sans;15px;0,0,0;", out)
    assert len(hits) == 1 and hits[0].x == 12
    assert brevant.find_text("Hello world", "DejaVu Sans;15px;0,0,0;", out, match="auto") == hits
    # The dpi turns points into pixels: 15 pt at 72 dpi are 15 px.
    assert brevant.find_text("Hello world", "DejaVu Sans;15;0,0,0;", out, dpi=72) == hits
    assert brevant.find_text("Hello world", "DejaVu Sans;15;0,0,0;", out) == []


def test_identify_names_the_font_that_finds_the_text(tmp_path):
    convert = shutil.which("convert")
    if not convert:
        pytest.skip("ImageMagick draws the text of this test")
    out = tmp_path / "label.png"
    subprocess.run([convert, "-size", "200x40", "xc:#E0E0E0", "+antialias", "-font",
                    "DejaVu-Sans", "-pointsize", "15", "-fill", "#203080", "-draw",
                    "text 20,26 'Identify me'", str(out)], check=True)
    rect = (10, 5, 30, 25)
    font = brevant.identify("Identify me", rect, out)
    assert font is not None and font.startswith("DejaVu Sans;") and ";32,48,128;" in font
    hits = brevant.find_text("Identify me", font, out, rect=rect)
    assert len(hits) == 1 and hits[0].x == 20
    every = brevant.identify("Identify me", "10,5,30,25", out, all=True)
    assert font in every
    # Where the text is not, nothing draws it.
    assert brevant.identify("Identify me", (120, 0, 10, 5), out) is None
    assert brevant.identify("Identify me", (120, 0, 10, 5), out, all=True) == []


@pytest.mark.parametrize("call, error, text", [
    (lambda p: brevant.find_image("/no/such/file.bmp", p), OSError, "not found"),
    (lambda p: brevant.find_image(p, "/no/such/file.png"), OSError, "not found"),
    (lambda p: brevant.find_image(b"", p), ValueError, "empty"),
    (lambda p: brevant.find_image(b"not a picture", p), ValueError, ""),
    (lambda p: brevant.find_image(np.zeros((4, 4), np.uint8), p), ValueError, "H x W"),
    (lambda p: brevant.find_image(np.zeros((4, 4, 2), np.uint8), p), ValueError, "channels"),
    (lambda p: brevant.find_image(np.zeros((4, 4, 3), np.float32), p), ValueError, "uint8"),
    (lambda p: brevant.find_image(42, p), TypeError, ""),
    (lambda p: brevant.find_image(p, p, rect="10,20,30"), ValueError, "rect"),
    (lambda p: brevant.find_image(p, p, rect="abc"), ValueError, "rect"),
    (lambda p: brevant.find_image(p, p, rect=(0, 0, -1, 5)), ValueError, "rect"),
    (lambda p: brevant.find_image(p, p, transparent=(1, 2, 300)), ValueError, "transparent"),
    (lambda p: brevant.find_image(p, p, transparent="1,2"), ValueError, "transparent"),
    (lambda p: brevant.find_text("", "DejaVu Sans;8;0,0,0;", p), ValueError, "empty"),
    (lambda p: brevant.find_text("a", "DejaVu Sans;abc;0,0,0;", p), ValueError, "size"),
    (lambda p: brevant.find_text("a", "DejaVu Sans;8;0,0;", p), ValueError, "colour"),
    (lambda p: brevant.find_text("a", "DejaVu Sans;8;0,0,0;Bold;Wobbly;", p), ValueError, "Wobbly"),
    (lambda p: brevant.find_text("a", "DejaVu Sans;8;0,0,0;", p, match="fancy"), ValueError, "fancy"),
    (lambda p: brevant.find_text("a", "DejaVu Sans;8;0,0,0;", p, dpi=0), ValueError, "dpi"),
    (lambda p: brevant.identify("", (0, 0, 4, 4), p), ValueError, "empty"),
    (lambda p: brevant.identify("a", None, p), ValueError, "rect"),
    (lambda p: brevant.identify("a", (0, 0, 0, 0), p), ValueError, ""),
    (lambda p: brevant.identify("a", (50, 50, 4, 4), p), ValueError, ""),
])
def test_bad_input_raises_with_a_message(call, error, text):
    picture = np.zeros((8, 8, 3), np.uint8)
    with pytest.raises(error) as raised:
        call(picture)
    assert text.lower() in str(raised.value).lower()


def test_searches_from_several_threads_agree(pictures):
    hay, pattern, _ = pictures
    big = np.tile(hay, (20, 20, 1))
    expected = brevant.find_image(pattern, big)
    assert len(expected) == 400
    results = [None] * 4

    def work(i):
        results[i] = brevant.find_image(pattern, big)

    threads = [threading.Thread(target=work, args=(i,)) for i in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert results == [expected] * 4


def test_clipboard_and_screen_need_a_session():
    # Offscreen there is no screen to read; the error says so rather than returning black.
    if os.environ.get("QT_QPA_PLATFORM") != "offscreen":
        pytest.skip("offscreen only")
    with pytest.raises(OSError):
        brevant.screenshot()
    with pytest.raises(OSError):
        brevant.find_image(np.zeros((2, 2, 3), np.uint8))
