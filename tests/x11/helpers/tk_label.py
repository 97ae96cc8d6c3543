# A Tk label for the text tests: black on white, at a given place. Prints the pixels per inch
# Tk turns points into pixels with.
# Usage: tk_label.py X Y FAMILY POINTS TEXT
import sys
import tkinter

x, y, family, size, text = (int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], int(sys.argv[4]),
                            sys.argv[5])
root = tkinter.Tk()
root.overrideredirect(True)
root.geometry("+%d+%d" % (x, y))
root.configure(background="white")
tkinter.Label(root, text=text, font=(family, size), fg="black", bg="white", padx=10,
              pady=10).pack()
print(root.winfo_fpixels("1i"), flush=True)
root.mainloop()
