#!/usr/bin/env python3
"""scripts/run on a machine without a display, as a newcomer meets it: the page it serves answers, a
frame read through its VNC port (a small RFB 3.8 client, raw encoding) shows the main window as the X
server itself draws it (xwd of the same display), and Ctrl+C ends the program, the display and both
servers. Usage: scripts/run_vnc_test.py [web port]; KD_BUILD_DIR as for scripts/run. Ends "passed"."""
import os
import re
import signal
import socket
import struct
import subprocess
import sys
import time
import urllib.request
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.environ.get("KD_BUILD_DIR", os.path.join(ROOT, "build"))
NAME = os.path.splitext(os.path.basename(sys.argv[0]))[0]


def display_servers(session):
    """The process ids of the virtual X servers that scripts/run (the session leader `session`) started."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                program = os.path.basename(f.read().split(b"\0")[0])
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except (OSError, IndexError):
            continue
        # After the name: state, parent, process group, session.
        if program == b"Xvfb" and len(fields) > 3 and int(fields[3]) == session:
            found.append(int(entry))
    return found


def process_alive(pid):
    """True while the process runs; an ended process nobody has reaped yet (a zombie) counts as gone."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (OSError, IndexError):
        return False


def fail(text):
    print("%s: FAILED: %s" % (NAME, text))
    sys.exit(1)


def read_exact(sock, n):
    data = b""
    while len(data) < n:
        chunk = sock.recv(n - len(data))
        if not chunk:
            raise EOFError("the VNC server closed the connection")
        data += chunk
    return data


def rfb_frame(port):
    """The whole framebuffer as (width, height, bytes of RGB triples)."""
    sock = socket.create_connection(("127.0.0.1", port), timeout=20)
    version = read_exact(sock, 12)
    if not version.startswith(b"RFB "):
        fail("no RFB greeting: %r" % version)
    sock.sendall(b"RFB 003.008\n")
    count = read_exact(sock, 1)[0]
    if count == 0:
        fail("the server refused: " + read_exact(sock, struct.unpack(">I", read_exact(sock, 4))[0]).decode())
    types = read_exact(sock, count)
    if 1 not in types:
        fail("the server asks for a password (types %r)" % list(types))
    sock.sendall(bytes([1]))
    if struct.unpack(">I", read_exact(sock, 4))[0] != 0:
        fail("security handshake failed")
    sock.sendall(bytes([1]))  # shared
    width, height = struct.unpack(">HH", read_exact(sock, 4))
    read_exact(sock, 16)
    read_exact(sock, struct.unpack(">I", read_exact(sock, 4))[0])
    # 32 bits per pixel, little-endian true colour: blue, green, red, pad in memory.
    sock.sendall(struct.pack(">B3xBBBBHHHBBB3x", 0, 32, 24, 0, 1, 255, 255, 255, 16, 8, 0))
    sock.sendall(struct.pack(">BxHi", 2, 1, 0))  # raw only
    sock.sendall(struct.pack(">BBHHHH", 3, 0, 0, 0, width, height))
    frame = bytearray(width * height * 3)
    covered = 0
    while covered < width * height:
        kind = read_exact(sock, 1)[0]
        if kind == 1:  # colour map entries: skip
            _, _, n = struct.unpack(">xHH", read_exact(sock, 5))
            read_exact(sock, 6 * n)
            continue
        if kind == 2:  # bell
            continue
        if kind == 3:  # cut text
            read_exact(sock, 3)
            read_exact(sock, struct.unpack(">I", read_exact(sock, 4))[0])
            continue
        if kind != 0:
            fail("unexpected server message %d" % kind)
        (rects,) = struct.unpack(">xH", read_exact(sock, 3))
        for _ in range(rects):
            x, y, w, h, encoding = struct.unpack(">HHHHi", read_exact(sock, 12))
            if encoding != 0:
                fail("unexpected encoding %d" % encoding)
            data = read_exact(sock, w * h * 4)
            for row in range(h):
                for col in range(w):
                    b, g, r = data[(row * w + col) * 4:(row * w + col) * 4 + 3]
                    at = ((y + row) * width + x + col) * 3
                    frame[at:at + 3] = bytes((r, g, b))
            covered += w * h
    sock.close()
    return width, height, bytes(frame)


def xwd_frame(display):
    """The root window of the display as the X server has it: (width, height, RGB bytes)."""
    ppm = subprocess.run("xwd -display %s -root -silent | xwdtopnm 2>/dev/null" % display, shell=True,
                         check=True, stdout=subprocess.PIPE).stdout
    return ppm_picture(ppm, "xwd")


def ppm_picture(ppm, source):
    """A picture in netpbm's P6 form as (width, height, RGB bytes); `source` names it in the failure."""
    m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", ppm)
    if not m:
        fail("%s gave no picture" % source)
    width, height, maxval = (int(v) for v in m.groups())
    data = ppm[m.end():]
    if maxval > 255:  # two bytes a sample
        data = bytes(int.from_bytes(data[i:i + 2], "big") * 255 // maxval for i in range(0, len(data), 2))
    elif maxval != 255:
        data = bytes(v * 255 // maxval for v in data)
    return width, height, data


def png_write(name, width, height, rgb):
    raw = b"".join(b"\0" + rgb[y * width * 3:(y + 1) * width * 3] for y in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(name, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def run_started(options):
    """scripts/run with `options` on a machine without a display, in a session of its own, read up to the
    browser's address: (process, the lines it printed, the address, the VNC port, the display). A run
    that fails before is ended as at Ctrl+C."""
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    run = subprocess.Popen([os.path.join(ROOT, "scripts", "run")] + options, cwd=ROOT, env=env,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, start_new_session=True)
    url = display = None
    rfb = 0
    said = []
    deadline = time.time() + 900
    try:
        while time.time() < deadline and not (url and rfb):
            line = run.stdout.readline()
            if not line:
                fail("scripts/run ended early:\n" + "".join(said))
            said.append(line)
            m = re.search(r"on display (:\d+)", line)
            if m:
                display = m.group(1)
            m = re.search(r"in a web browser: (http://\S+)", line)
            if m:
                url = m.group(1)
            m = re.search(r"VNC on localhost:(\d+)", line)
            if m:
                rfb = int(m.group(1))
        print("".join(said), end="")
        if not (url and rfb and display):
            fail("no address, VNC port or display was printed")
    except SystemExit:
        run_interrupted(run)
        raise
    return run, said, url, rfb, display


def run_interrupted(run):
    """Ctrl+C to scripts/run, as at a terminal; the virtual X servers it had started (found before)."""
    # The display's own server, by its process: after Ctrl+C it must be gone. (Another program on the
    # machine may start a display of the same number at once.)
    servers = display_servers(run.pid)
    # The whole group gets the interrupt.
    if run.poll() is None:
        os.killpg(run.pid, signal.SIGINT)
    try:
        run.wait(60)
    except subprocess.TimeoutExpired:
        os.killpg(run.pid, signal.SIGKILL)
        fail("scripts/run did not end at Ctrl+C")
    return servers


def run_gone(servers, url, rfb, display):
    """Fails unless the ports of the run and its display's servers are gone."""
    for port in (rfb, int(url.split(":")[2].split("/")[0])):
        s = socket.socket()
        try:
            if s.connect_ex(("127.0.0.1", port)) == 0:
                fail("port %d still answers after Ctrl+C" % port)
        finally:
            s.close()
    if not servers:
        fail("no virtual X server of scripts/run was found")
    for server in servers:
        if process_alive(server):
            fail("the display %s is still there after Ctrl+C (server %d)" % (display, server))


def main_window(display, name):
    """The main window of the program `name` on the display: (width, height, x, y)."""
    tree = subprocess.run(["xwininfo", "-display", display, "-root", "-tree"], stdout=subprocess.PIPE,
                          text=True).stdout
    m = re.search(r'"%s[^"]*".*?(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)' % name, tree)
    if not m:
        fail("no main window on the display")
    return tuple(int(v) for v in m.groups())


def main():
    web_port = sys.argv[1] if len(sys.argv) > 1 else "6080"
    run, said, url, rfb, display = run_started(["--web-port", web_port])
    try:
        # The build was up to date: no progress of a build with nothing to do.
        progress = [line for line in said if re.match(r"run: .* \d+%$", line.strip())]
        if progress:
            fail("build progress printed although nothing was built:\n" + "".join(progress))
        # The page answers.
        page = urllib.request.urlopen(url.split("?")[0], timeout=20).read().decode("utf-8", "replace")
        if "noVNC" not in page:
            fail("the page at %s is not noVNC's" % url)
        # The main window on the display, and the frame read through VNC over its rectangle.
        ww, wh, wx, wy = main_window(display, "TessraComm")
        time.sleep(1)
        width, height, frame = rfb_frame(rfb)
        xw, xh, xframe = xwd_frame(display)
        if (width, height) != (xw, xh):
            fail("the VNC frame is %dx%d, the display %dx%d" % (width, height, xw, xh))
        png_write(os.path.join(BUILD, "run", "vnc-frame.png"), width, height, frame)
        same = colours = 0
        seen = set()
        total = 0
        for y in range(max(wy, 0), min(wy + wh, height)):
            for x in range(max(wx, 0), min(wx + ww, width)):
                at = (y * width + x) * 3
                total += 1
                same += frame[at:at + 3] == xframe[at:at + 3]
                if len(seen) < 64:
                    seen.add(frame[at:at + 3])
        colours = len(seen)
        print("run_vnc_test: main window %dx%d+%d+%d, %d of %d pixels as the X server has them, %d colours"
              % (ww, wh, wx, wy, same, total, colours))
        if total == 0 or same < 0.98 * total:
            fail("the VNC frame does not show the main window")
        if colours < 4:
            fail("the main window's rectangle is plain in the VNC frame")
    finally:
        servers = run_interrupted(run)
    run_gone(servers, url, rfb, display)
    print("run_vnc_test: passed")


if __name__ == "__main__":
    main()
