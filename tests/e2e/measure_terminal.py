#!/usr/bin/python3
"""Figures for the terminal device, measured on a pseudo-terminal (not a test, nothing gates on them).

Runs the editor in an empty temporary directory behind a pty whose far end is a pyte screen that
answers the device attributes request as a terminal would. Prints: time to the first screen and to the
chooser, bytes sent for the first screen, for one Down key, for opening a prompt and for the redraw
after leaving it, and the CPU time used while the program waits 10 s for a key.

Usage: /usr/bin/python3 tests/e2e/measure_terminal.py build/<dir>/tunnelix [truecolor]
"""
import fcntl, os, pty, select, struct, sys, tempfile, termios, time

import pyte

binary = os.path.abspath(sys.argv[1])
work = tempfile.mkdtemp(prefix="tunnelix-measure-")

pid, fd = pty.fork()
if pid == 0:
    os.chdir(work)
    os.environ["TERM"] = "xterm-256color"
    os.environ.pop("TMUX", None)
    os.environ.pop("COLORTERM", None)
    if sys.argv[2:] == ["truecolor"]:
        os.environ["COLORTERM"] = "truecolor"
    os.execv(binary, [binary])

fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
screen = pyte.Screen(80, 25)
screen.write_process_input = lambda text: os.write(fd, text.encode())
stream = pyte.ByteStream(screen)
start = time.monotonic()


def pump(seconds):
    """Feeds the screen for `seconds` and returns the bytes received."""
    got = 0
    end = time.monotonic() + seconds
    while True:
        left = end - time.monotonic()
        if left <= 0:
            return got
        ready, _, _ = select.select([fd], [], [], left)
        if ready:
            try:
                data = os.read(fd, 65536)
            except OSError:  # the program has ended and closed its side
                return got
            got += len(data)
            stream.feed(data)


def until(text, limit=10):
    """Feeds until the screen shows `text`; returns (seconds since start, bytes)."""
    got = 0
    end = time.monotonic() + limit
    while time.monotonic() < end:
        if any(text in line for line in screen.display):
            return time.monotonic() - start, got
        ready, _, _ = select.select([fd], [], [], 0.005)
        if ready:
            try:
                data = os.read(fd, 65536)
            except OSError:
                break
            got += len(data)
            stream.feed(data)
    raise SystemExit("never shown: " + text + "\n" + "\n".join(screen.display))


def cpu(p):
    fields = open(f"/proc/{p}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


t_first, b_first = until("LOADING TUNNELIX...")
print(f"bytes of the loading screen, probe queries included: {b_first}")
if any("NOT FOUND!" in line for line in screen.display):
    os.write(fd, b"x")
t_chooser, b_chooser = until("CHOOSE LEVELFILE")
b_chooser += b_first + pump(0.3)
print(f"time to the first screen (loading): {t_first * 1000:.0f} ms")
print(f"time to the chooser (after the 250 ms pause): {t_chooser * 1000:.0f} ms")
print(f"bytes up to the chooser, probe queries included: {b_chooser}")

os.write(fd, b"\x1b[B")
print(f"bytes for one Down key in the chooser: {pump(0.3)}")

os.write(fd, b"1")
opened = pump(0.3)
os.write(fd, b"\r")
main_menu = pump(0.5)
print(f"bytes for opening the name prompt: {opened}; for the main menu after it: {main_menu}")

os.write(fd, b"1")
opened = pump(0.3)
os.write(fd, b"\r")
redraw = pump(0.3)
print(f"bytes for opening the title prompt: {opened}; for the redraw after leaving it: {redraw}")

before = cpu(pid)
pump(10)
print(f"CPU time while waiting 10 s for a key: {(cpu(pid) - before) * 1000:.0f} ms")

os.write(fd, b"\x1b")
until("CONTINUE EDITING")
os.write(fd, b"3")
until("REALLY QUIT")
os.write(fd, b"y")
pump(0.5)
_, status = os.waitpid(pid, 0)
print(f"exit status: {os.waitstatus_to_exitcode(status)}")
print("after exit:", [line.rstrip() for line in screen.display if line.strip()][:3])
