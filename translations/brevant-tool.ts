<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" sourcelanguage="en">
<context>
    <name>SingleInstance</name>
    <message>
        <source>the running program did not answer</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TApplication</name>
    <message>
        <source>Unknown error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TForms</name>
    <message>
        <source>Show magnifier</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TWorkbenchStatus</name>
    <message>
        <source>x %1, y %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RGB %1,%2,%3 #</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pattern %1 x %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rect %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no hit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 hit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 hits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pointer position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The pointer&apos;s position on the picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pixel colour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The colour of the screenshot&apos;s pixel under the pointer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pattern size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The size of the image pattern</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search rectangle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The search rectangle: x,y,w,h</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How many hits the last Find had</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfmChild</name>
    <message>
        <source>Caption</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset search rectangle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ScreenShot %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There are no bitmaps in clipboard.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset the search rectangle to the whole picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drag: the search rectangle&apos;s left edge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drag: the search rectangle&apos;s right edge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drag: the search rectangle&apos;s top edge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drag: the search rectangle&apos;s bottom edge</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfmImageSearch</name>
    <message>
        <source>Image Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save as...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transparent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transparent color:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bitmaps (*.bmp)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bitmaps (*.bmp);;PNG pictures (*.png)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Result</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get result</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find the pattern in the active screenshot (F3, Ctrl+F)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the pattern as a bitmap file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load a pattern from a picture file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the pattern as PNG (a name ending in .png) or BMP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop at the first hit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pixels of the transparent colour match anything</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The transparent colour; click, then point at the screenshot to pick it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The pattern: drag on a screenshot to cut one</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get result: show the last Find&apos;s hits as x,y,w,h;...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfmMagnifier</name>
    <message>
        <source>Magnifier</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Screen pixels per picture pixel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The pixels around the pointer; the red square is the one under it</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfmMain</name>
    <message>
        <source>Brevant Tool (Copy active window - Shift-F9)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open from file...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy from clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show text window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show image window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show search rect window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shift+F9 is not available: another program holds it. Use Screenshot &gt; Copy from clipboard instead.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shift+F9 is not available: the hot key needs an X11 session.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status bar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hot key not available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shift+F9 is no global key on this Wayland desktop: bind the command &quot;brevant-tool --capture&quot; to Shift+F9 in the desktop&apos;s keyboard settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture is all black: on a Wayland desktop X11 (XWayland) sees only the windows of X11 programs and reads the rest of the screen as black.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No screenshot portal on this Wayland desktop: X11 captured the X11 program in front, in which other programs&apos; windows are black.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The window in front is not known on this Wayland desktop: the whole screen was captured.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capture command</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save screenshot as...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actual size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cascade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bitmaps (*.bmp);;PNG pictures (*.png)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfmSearchRect</name>
    <message>
        <source>Search rectangle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>W:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>H:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get rectangle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search rectangle text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search only inside the rectangle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The rectangle&apos;s left edge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The rectangle&apos;s top edge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The rectangle&apos;s width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The rectangle&apos;s height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the rectangle text x,y,w,h for a script</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Draw the rectangle on the screenshot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove the marks from the screenshot</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfmShowText</name>
    <message>
        <source>Font settings string</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfmTextSearch</name>
    <message>
        <source>Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Underline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Italic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>StrikeOut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text to find</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only first founded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get font</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sample options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show sample</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rendering</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drawn as:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tolerance:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fitted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>size %1 is not above 0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>size %1 is too large</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not found in any rendering</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bad size: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get result</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Difference</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The face the text is drawn in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The text colour; click, then point at the screenshot to pick it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The size in points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Underlined</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Struck out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The text to find</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop at the first hit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the font settings string for a script</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find the text in the active screenshot (F3, Ctrl+F)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the last Find&apos;s hits as x,y,w,h;...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the text as a sample over the screenshot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mark the sample&apos;s pixels that differ from the screenshot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sample&apos;s left edge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sample&apos;s top edge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How the other program draws its text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How far a smoothed pixel may differ; Fitted: as the rendering needs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mark the text with a search rectangle to detect it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No installed font draws this text here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Detect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find the font in which the text to find is drawn in the search rectangle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Detecting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Detecting the font of the text...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Detecting the font</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Detection cancelled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Found at %1,%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ToolPositions</name>
    <message>
        <source>Failed to set data for &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get data for &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid data type for &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ToolSupport</name>
    <message>
        <source>Result text</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>brevant-find</name>
    <message>
        <source>note: font %1 is not installed; searched with %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot write the result</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unexpected error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>give only one of --in, --screen and --clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bad font string: size %1 is not above 0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bad font string: size %1 is too large</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown --match %1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bad --tolerance %1: want a whole number from 0 to 255</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bad --dpi %1: want a number from 1 to 2400</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>missing command: image or text (see --help)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown command %1 (image or text; see --help)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>missing pattern file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>missing text to find</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unexpected argument %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is for text searches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bad --transparent %1: want R,G,B, three numbers 0..255</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>only one of the pattern and --in can be - (standard input)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is for image searches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>text needs --font &quot;FACE;SIZE;R,G,B;STYLES&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bad --rect %1: want X,Y,W,H, four integers, W and H not negative</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bad --format %1: want text, lines or json</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bad --max %1: want a number of hits, 1 or more</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown option %1 (see --help)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 takes no value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 given twice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>auto: each below in turn, the first that finds the
text wins, in this order:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>      --dpi N              points to pixels at N dots per inch, 1..2400
                           (default: 96 with --in, else the screen&apos;s)
      --tolerance N        per colour channel, 0..255 (default: fitted to the
                           rendering, 0 without smoothing)
      --show-match         print &quot;matched: FONTSTRING&quot; on standard error when
                           found; --font with it finds the same hits

Output:
      --format FORMAT      text: the hits joined by &apos;;&apos; on one line, an empty
                             line when there is none (default);
                           lines: one hit a line, nothing when there is none;
                           json: [{&quot;x&quot;:X,&quot;y&quot;:Y,&quot;w&quot;:W,&quot;h&quot;:H},...]
      --center             print each hit&apos;s centre x + w/2, y + h/2 (rounded
                           down) as x,y; in json as {&quot;x&quot;:X,&quot;y&quot;:Y}

  -h, --help               show this help and exit
      --version            show the version and exit
      --                   what follows is the pattern or text, even if it
                           starts with -

Exit status: 0 found, 1 not found, 2 usage error or unreadable input (one line
on standard error, starting with &quot;brevant-find: &quot;).
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;-&apos; (standard input)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is a directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is too large</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 file name is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 file %2</source>
        <extracomment>%1 is &quot;pattern&quot; or &quot;input&quot;, %2 the file&apos;s name in quotes.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot open %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pattern</source>
        <extracomment>The kind of file in &quot;pattern file &apos;a.bmp&apos; not found&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pattern file is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pattern %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pattern %1 has no pixels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>input</source>
        <extracomment>The kind of file in &quot;input file &apos;shot.png&apos; not found&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>input file %1 is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 needs an X11 session (no X display found)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot capture the screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an input file was truncated while being read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>on a Wayland desktop X11 (XWayland) sees only the windows of X11 programs and reads the rest of the screen as black</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--screen: %1; the screenshot portal reads it all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--clipboard: the picture on the clipboard is all black; %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>missing text to identify</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>identify finds the font itself; --font is for text searches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>identify needs --rect X,Y,W,H, the place of the text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>identify tries every rendering itself; --match and --tolerance are for text searches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usage:
  brevant-find image PATTERN.bmp [SOURCE] [OPTION]...
  brevant-find text TEXT --font &quot;FACE;SIZE;R,G,B;STYLES&quot; [SOURCE] [OPTION]...
  brevant-find identify TEXT --rect X,Y,W,H [SOURCE] [--dpi N] [--all]
  brevant-find --help | --version
Search a picture for an image pattern, or for a text drawn in a font, by exact
pixel comparison, and print every hit as x,y,w,h. identify prints the font
settings string in which TEXT is drawn in the rectangle (every installed face,
sizes 6 to 96 pixels, every style and rendering, the ink colours found there);
searching with it finds TEXT there.

PATTERN.bmp: a picture file, .bmp, .png or another format Qt reads; - reads it
from standard input.

SOURCE, the picture searched:
      --in FILE            a picture file as above (- for standard input)
      --screen             the whole screen (default; X11, or Wayland&apos;s portal)
      --clipboard          the picture on the clipboard (only read; needs X11)

Search:
      --rect X,Y,W,H       search only inside this rectangle (0,0,0,0: all)
      --transparent R,G,B  pattern pixels of this colour match anything
      --font STRING        the font settings string as Get font shows it,
                           e.g. &quot;Arial;12;255,0,0;Bold;StrikeOut;&quot;; SIZE may be
                           fractional points (10.5) or pixels (14px), and
                           rendering words may follow the styles: Kerning;
                           ToolkitSpacing; Smooth; Subpixel-RGB; Subpixel-BGR;
                           HintSlight; HintNone; Tol=N (none of them: the
                           plain rendering)
      --first              stop at the first hit (the same as --max 1)
      --max N              stop after N hits
      --all                identify: every font settings string that draws the
                           text with the same pixels, one a line

Text rendering:
      --match RENDERING    draw the text as a toolkit does instead of as the
                           string&apos;s rendering words say (its size and Tol=
                           stay):
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>brevant-tool</name>
    <message>
        <source>DISPLAY is not set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot connect to X display &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>needs an X11 session (XWayland works); %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown argument &quot;%1&quot; (see --help)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usage: brevant-tool [OPTION]... [QT-OPTION]...
Capture another program&apos;s window (hot key Shift+F9, the clipboard or a file)
and work out what a screen-search script needs: the search rectangle, an image
pattern, and the font, size, colour and style of a text, with the same
exact-pixel searches the script runs.

      --capture  capture now in the running program, as Shift+F9 does
                 (starts the program when none runs)
  -h, --help     display this help and exit
      --version  output version information and exit

Qt&apos;s own options (such as -style NAME or -display NAME) are passed on to Qt.

The program needs an X11 session (XWayland works); on a Wayland desktop it
runs on XWayland unless QT_QPA_PLATFORM says otherwise. brevant-find runs the
same searches from a shell script.

Exit status: 0 when the program ends normally, 2 when the command line is
wrong or no X display can be reached; with --capture, 1 when the running
program could not capture.
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>platform</name>
    <message>
        <source>Bitmap is too large</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the clipboard&apos;s owner did not answer within %1 seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot open clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All pictures (%1);;Bitmaps (*.bmp)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot open %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot read file %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupported image format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file is not a picture Brevant Tool can read (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write file %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write file %1: PNG encoding failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot capture the screen: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the screenshot portal returned no file (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot read the screenshot portal&apos;s picture %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the screenshot portal (org.freedesktop.portal.Screenshot) is not available: %1; on a Wayland desktop X11 sees only the windows of X11 programs and the rest of the screen as black</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the screenshot portal refused: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the screenshot portal gave %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capture the window in front</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no session bus (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no answer within %1 seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the request was cancelled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the request failed (response %1)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>platform::TColorSelector</name>
    <message>
        <source>More colours...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
