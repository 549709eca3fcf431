"""One screen-reader session on one window: Orca runs with its debug log, the program starts,
and the same keys are pressed one step at a time; writes WORK-DIRECTORY/said, one line per
step, the step's name, a tab, and what Orca said for it (utterances joined by " | ").

    orca_session.py PROGRAM WORK-DIRECTORY    (on its own session bus, with DISPLAY set)

A step is over when Orca has taken every key of it, has had at least one event from the program
since (unless the step is one the program has no news for), and has finished every event it
queued; only then is the next key pressed, so that what
Orca says lands in the step that caused it. The log is read afresh while waiting.
"""
import os
import re
import subprocess
import sys
import time

program, work = sys.argv[1], sys.argv[2]
log = os.path.join(work, "orca-debug.out")

# What the session does: (name, xdotool keys). The upper box holds 你好 and a line break at
# start, the caret before 你; the focus goes to the lower box and back, two lines are typed
# under 你好 and walked through, then the lower box is read.
def each(*keys, typed=False, quiet=False):
    return [("type " + k if typed else k, [k], quiet) for k in keys]


# The first ctrl+End leaves the caret where it stood, at the end: neither box has news for it,
# as GTK's own view tells nothing of a caret key that moves nothing.
STEPS = (
    each("Tab", "shift+Tab")
    + each("ctrl+End", quiet=True)
    + each("a", "b", "space", "c", "d", typed=True)
    + each("Return")
    + each("e", "f", "space", "g", "h", typed=True)
    + each("Left", "Left", "Right", "ctrl+Left", "ctrl+Left", "ctrl+Right")
    + each("Up", "Up", "Down", "End")
    + each("shift+Left", "shift+Left", "shift+Right", "shift+Up")
    + each("x", typed=True)
    + each("BackSpace", "BackSpace")
    + each("Tab", "ctrl+End", "ctrl+Home", "Right", "Right", "Left", "ctrl+Right", "End", "Home",
           "shift+End")
)

# Bounds, generous on a loaded machine; a step that meets them ends well before.
START_SECONDS = 60
STEP_SECONDS = 20

SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: voice=\w+)? ?\{", re.S)


def read_log(offset=0):
    if not os.path.exists(log):
        return ""
    with open(log, "rb") as f:
        f.seek(offset)
        return f.read().decode("utf-8", errors="replace")


def log_size():
    return os.path.getsize(log) if os.path.exists(log) else 0


def wait_for(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.05)
    print(f"orca_session: {what}: not within {seconds} s", file=sys.stderr)
    return False


def idle():
    """Orca has finished every event it queued (or dropped in a flood) and is in none."""
    text = read_log()
    queued = text.count("EVENT MANAGER: Queueing ")
    done = text.count("EVENT MANAGER: Dequeued ") + text.count("EVENT MANAGER: Pruning ")
    begun = text.count("vvvvv PROCESS OBJECT EVENT")
    ended = text.count("^^^^^ PROCESS OBJECT EVENT")
    return queued == done and begun == ended


def step_done(offset, keys, app, quiet):
    text = read_log(offset)
    if text.count("vvvvv PROCESS ATSPI_KEY_RELEASED_EVENT") < keys:
        return False
    news = rf"EVENT MANAGER: Dequeued object:\S+ .* from \[application \| {app}\]"
    if not quiet and not re.search(news, text):
        return False
    return idle()


def window_of(pid):
    found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid),
                            "--name", "."], capture_output=True, text=True).stdout.split()
    return found[0] if found else None


# A synthesizer that speaks to nothing: Speech Dispatcher's dummy module on ALSA's null device,
# so that Orca finds speech working; what it says is read from its debug log all the same.
config = os.path.join(work, "config")
os.makedirs(os.path.join(config, "speech-dispatcher"), exist_ok=True)
with open(os.path.join(config, "speech-dispatcher", "speechd.conf"), "w") as f:
    f.write('AddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\n'
            'AudioOutputMethod "alsa"\nAudioALSADevice "null"\n')
runtime = os.path.join(work, "runtime")
os.makedirs(runtime, mode=0o700, exist_ok=True)
orca_env = dict(os.environ, XDG_CONFIG_HOME=config, XDG_RUNTIME_DIR=runtime,
                XDG_DATA_HOME=os.path.join(work, "data"), GSETTINGS_BACKEND="memory")

# Orca's own place for a user's code, read as it starts: its debug log is read while it runs, so
# each line is written out as it is made rather than when a buffer fills.
prefs = os.path.join(work, "orca")
os.makedirs(prefs, exist_ok=True)
with open(os.path.join(prefs, "orca-customizations.py"), "w") as f:
    f.write("from orca import debug\n"
            "if debug.debugFile:\n"
            "    debug.debugFile.reconfigure(line_buffering=True)\n")


def no_other_orca():
    return subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                          stdout=subprocess.DEVNULL).returncode != 0


children = []
said_file = open(os.path.join(work, "said"), "w", encoding="utf-8")
try:
    # Orca stops at once when another of the same user runs, anywhere on the machine: one
    # still ending, or another session's, is waited for.
    wait_for(no_other_orca, START_SECONDS, "no other Orca running")
    orca_output = open(os.path.join(work, "orca.out"), "w")
    orca = subprocess.Popen(["orca", "--user-prefs", prefs, "--debug-file", log], env=orca_env,
                            stdout=orca_output, stderr=subprocess.STDOUT)
    children.append(orca)
    if not wait_for(lambda: "SPEECH OUTPUT: 'Screen reader on.'" in read_log()
                    or orca.poll() is not None, START_SECONDS,
                    "Orca ready") or orca.poll() is not None:
        print("orca_session: Orca did not start:", file=sys.stderr)
        with open(os.path.join(work, "orca.out")) as f:
            sys.stderr.write(f.read())
        sys.exit(1)
    app_process = subprocess.Popen([program], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
    children.append(app_process)
    app = os.path.basename(program)
    if not wait_for(lambda: window_of(app_process.pid), START_SECONDS, "window shown"):
        sys.exit(1)
    window = window_of(app_process.pid)

    # Both windows take the focus as they start; what Orca says then depends on how soon it
    # meets the program, so the session begins once it has followed the focus in, and the first
    # steps move the focus with the keys.
    def x_focus():
        return subprocess.run(["xdotool", "getwindowfocus"], capture_output=True,
                              text=True).stdout.strip()

    focused = (r"Dequeued object:state-changed:focused \[text \| \] \(1,.*"
               rf" from \[application \| {app}\]")
    if not wait_for(lambda: re.search(focused, read_log()) and idle() and x_focus() == window,
                    START_SECONDS, "focus in the window"):
        sys.exit(1)

    for name, keys, quiet in STEPS:
        offset = log_size()
        subprocess.run(["xdotool", "key"] + keys, check=True)
        presses = sum(len(k.split("+")) for k in keys)
        wait_for(lambda: step_done(offset, presses, app, quiet), STEP_SECONDS, f"step {name}")
        # The log indents the continuation of a line it breaks; a key's name comes with a space
        # after it, which says nothing.
        said = [s.replace("\n" + " " * 18, "\n").replace("\n", "\\n").replace("\r", "\\r")
                .strip() for s in SPEECH.findall(read_log(offset))]
        said_file.write(f"{name}\t{' | '.join(said)}\n")
finally:
    said_file.close()
    for child in reversed(children):
        child.terminate()
        try:
            child.wait(timeout=10)
        except subprocess.TimeoutExpired:
            child.kill()
