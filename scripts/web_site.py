#!/usr/bin/env python3
"""Assembles the browser build's site around what emscripten linked.

    scripts/web_site.py SITE

SITE holds tamburo.js, tamburo.wasm, tamburo.data and tamburo-stages.data
(app/web/CMakeLists.txt puts them there; the last is what the page fetches
after the menu's first frame, scripts/web_content.py). This adds the page (app/web/index.html), the web app
manifest, the icons at the sizes browsers ask for (drawn by make_icon.py), the
bundled input scripts (content/scripts/), and then seals the site as one build:

- the build's name is a hash of every file, written into the page (its
  "tamburo-build" meta tag), at the head of tamburo.js and of
  tamburo-stages.data, and into the service worker (sw.js, from app/web/sw.js), which keeps exactly these files, each
  with its own hash to check what it downloads;
- the scenes that play before tamburo-stages.data is there (its head says)
  go into the page's "tamburo-ready-scenes" meta tag;
- every file that shrinks is also written compressed beside itself, gzipped
  (NAME.gz) and, with Debian's brotli, as Brotli (NAME.br), as static hosts
  serve pre-compressed files (scripts/web_server.py does).
"""
import base64
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_icon  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
WEB = os.path.join(ROOT, "app", "web")
# (file name, size, maskable)
ICONS = [("icon-32.png", 32, False), ("icon-180.png", 180, False), ("icon-192.png", 192, False),
         ("icon-512.png", 512, False), ("icon-maskable-512.png", 512, True)]
COMPRESSED = (".html", ".js", ".wasm", ".data", ".txt", ".webmanifest", ".json")
BUILD_META = '<meta name="tamburo-build" content="%s">'
READY_META = '<meta name="tamburo-ready-scenes" content="%s">'
JS_STAMP = 'var tamburoBuild = "%s";\n'
STAGES = "tamburo-stages.data"
STAGES_STAMP = "tamburo-build %s\n"


def site_files(site):
    """Every file of the site (relative paths, '/'-separated, sorted), but the worker and the compressed copies."""
    out = []
    for folder, _, files in os.walk(site):
        for name in files:
            path = os.path.relpath(os.path.join(folder, name), site).replace(os.sep, "/")
            if path != "sw.js" and not path.endswith((".gz", ".br")):
                out.append(path)
    return sorted(out)


def read(site, path):
    with open(os.path.join(site, path), "rb") as f:
        return f.read()


def write(site, path, data):
    with open(os.path.join(site, path), "wb") as f:
        f.write(data)


def reset_meta(data, meta, value):
    """The page with a meta tag's content set to value."""
    head = (meta.split('content="')[0] + 'content="').encode()
    start = data.find(head)
    end = data.find(b'">', start)
    return data[:start] + (meta % value).encode() + data[end + 2:] if start >= 0 else data


def unstamped(path, data):
    """A file as it was before a build was written into it (a site may be sealed again)."""
    if path == "index.html":
        return reset_meta(reset_meta(data, BUILD_META, "dev"), READY_META, "")
    if path == "tamburo.js" and data.startswith(b"var tamburoBuild = "):
        return data[data.index(b"\n") + 1:]
    if path == STAGES and data.startswith(b"tamburo-build "):
        return data[data.index(b"\n") + 1:]
    return data


def ready_scenes(site):
    """The scenes that play before the stages' package is there, from its head; none without one."""
    if not os.path.isfile(os.path.join(site, STAGES)):
        return []
    data = unstamped(STAGES, read(site, STAGES))
    return json.loads(data[:data.index(b"\n")])["ready"]


def seal(site):
    """Names the site's build after its files, writes it into them and the worker, compresses; returns it."""
    files = site_files(site)
    with open(os.path.join(WEB, "sw.js")) as f:
        worker = f.read()
    digest = hashlib.sha256(worker.encode())  # a new worker is a new build too
    for path in files:
        digest.update(path.encode() + b"\0" + unstamped(path, read(site, path)) + b"\0")
    build = digest.hexdigest()[:12]
    page = unstamped("index.html", read(site, "index.html"))
    page = reset_meta(reset_meta(page, BUILD_META, build), READY_META, " ".join(ready_scenes(site)))
    write(site, "index.html", page)
    write(site, "tamburo.js", (JS_STAMP % build).encode() + unstamped("tamburo.js", read(site, "tamburo.js")))
    if STAGES in files:
        write(site, STAGES, (STAGES_STAMP % build).encode() + unstamped(STAGES, read(site, STAGES)))

    kept = []
    for path in files:
        integrity = "sha384-" + base64.b64encode(hashlib.sha384(read(site, path)).digest()).decode()
        kept.append([path, integrity])
    worker = worker.replace("@BUILD@", build).replace("@FILES@", json.dumps(kept, indent=0))
    write(site, "sw.js", worker.encode())

    compress(site, files + ["sw.js"])
    return build


def compress(site, files):
    """NAME.gz (and NAME.br, with Debian's brotli) beside each file that shrinks; stale copies go."""
    brotli = shutil.which("brotli")
    wanted = set()
    for path in files:
        if not path.endswith(COMPRESSED):
            continue
        full = os.path.join(site, path)
        for suffix, pack in ((".gz", lambda data: gzip.compress(data, 9, mtime=0)),
                             (".br", brotli and (lambda data: subprocess.run(
                                 [brotli, "-q", "11", "-c"], input=data, stdout=subprocess.PIPE,
                                 check=True).stdout))):
            if not pack:
                continue
            wanted.add(path + suffix)
            # A copy newer than its file is of this very file (brotli's best takes seconds).
            if os.path.isfile(full + suffix) and os.path.getmtime(full + suffix) >= os.path.getmtime(full):
                continue
            data = read(site, path)
            packed = pack(data)
            if len(packed) < len(data):
                write(site, path + suffix, packed)
            else:
                wanted.discard(path + suffix)
    for folder, _, names in os.walk(site):
        for name in names:
            path = os.path.relpath(os.path.join(folder, name), site).replace(os.sep, "/")
            if name.endswith((".gz", ".br")) and path not in wanted:
                os.remove(os.path.join(folder, name))


def assemble(site):
    shutil.copy(os.path.join(WEB, "index.html"), os.path.join(site, "index.html"))
    shutil.copy(os.path.join(WEB, "manifest.webmanifest"), os.path.join(site, "manifest.webmanifest"))
    scripts = os.path.join(site, "scripts")
    shutil.rmtree(scripts, ignore_errors=True)
    shutil.copytree(os.path.join(ROOT, "content", "scripts"), scripts)
    icons = os.path.join(site, "icons")
    os.makedirs(icons, exist_ok=True)
    drawn = os.path.getmtime(make_icon.__file__)
    for name, size, maskable in ICONS:
        path = os.path.join(icons, name)
        if not os.path.isfile(path) or os.path.getmtime(path) < drawn:
            write(icons, name, make_icon.icon(size, maskable).png())
    return seal(site)


def main(argv):
    if len(argv) != 1 or not os.path.isfile(os.path.join(argv[0], "tamburo.js")):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    print("site: build %s" % assemble(argv[0]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
