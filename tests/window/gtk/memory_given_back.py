"""Kelvorn gives back the memory of a long paste once the paste is gone.

Pastes CHARACTERS CJK characters in lines of 80 from another program, replaces them with one
letter typed over them all, pastes them again and deletes everything. After each, the process
must hold no more than it held before the paste, 50 MiB, and what its undo history keeps of the
paste: the paste's text once for each time the history can bring it back.
Prints "name: value" facts for memory_test.sh. Usage: memory_given_back.py PID WINDOW CHARACTERS
"""
import subprocess
import sys
import time

from kelvorn_accessible import find_application, text_boxes

pid, window, characters = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
MiB = 1024 * 1024


# The process's own memory in RAM: the libraries' code and data mapped from their files, which a
# first paste reads in and the system may drop at any time, stay out of it.
def resident():
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("RssAnon:"):
                return int(line.split()[1]) * 1024
    sys.exit("the program has gone")


def wait_for(condition, seconds=180):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.2)
    return True


def keys(*chord):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *chord], check=True)


boxes = text_boxes(find_application("kelvorn"))
upper, lower = boxes[0], boxes[-1]


def escapes():
    return lower.queryText().characterCount


text = "".join(chr(0x4E00 + i % 20000) + ("\r\n" if i % 80 == 79 else "") for i in range(characters))
utf8 = text.encode()
units = len(text.encode("utf-16-le")) // 2
subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
wait_for(lambda: escapes() == 32)
before = resident()
print(f"before: {before // MiB} MiB")

# Another program serves the clipboard, until it is ended.
clipboard = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-i"],
                             stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
clipboard.stdin.write(utf8)
clipboard.stdin.close()
for step, ending, kept in (("replaced", ["x"], 2), ("deleted", ["Delete"], 4)):
    keys("ctrl+End")
    keys("ctrl+v")
    pasted = wait_for(lambda: escapes() > 4 * len(utf8))
    print(f"{step} pasted: {pasted}")
    print(f"{step} while pasted: {(resident() - before) // MiB} MiB more")
    keys("ctrl+a")
    keys(*ending)
    print(f"{step} lower box: {wait_for(lambda: escapes() == (4 if ending == ['x'] else 0))}")
    bound = before + 50 * MiB + kept * 2 * units
    given_back = wait_for(lambda: resident() <= bound, 60)
    print(f"{step} given back: {given_back}")
    print(f"{step} held: {(resident() - before) // MiB} MiB more, the history's share "
          f"{kept * 2 * units // MiB} MiB")
clipboard.terminate()
clipboard.wait()
