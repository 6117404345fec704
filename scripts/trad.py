#!/usr/bin/env python3
"""Merges translation texts into data/KU-DVK<ll>.trad.

The .trad files are Windows-1252 with CR LF, which editors and patches mangle
easily; write the texts as a UTF-8 snippet in private-profile form instead:

    [F_Representation]
    mnu_Ouvrir=&Ouvrir...

and run:  scripts/trad.py merge fr snippet.ini
Existing keys (compared without regard to case) are replaced in place, new
keys go to the end of their section, new sections to the end of the file.
  scripts/trad.py get fr SECTION KEY     prints one text
  scripts/trad.py check                  lists keys present in one file only
"""
import fcntl, os, sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")


def path(lang):
    return os.path.join(ROOT, "KU-DVK%s.trad" % lang)


def parse(lines):
    """-> list of [section or None, [lines]] preserving everything."""
    blocks = [[None, []]]
    for ln in lines:
        s = ln.strip()
        if s.startswith("[") and s.endswith("]"):
            blocks.append([s[1:-1].strip(), [ln]])
        else:
            blocks[-1][1].append(ln)
    return blocks


def read(p):
    if not os.path.exists(p):
        return []
    data = open(p, "rb").read().decode("cp1252")
    return data.replace("\r\n", "\n").replace("\r", "\n").split("\n")


def write(p, lines):
    while lines and lines[-1] == "":
        lines.pop()
    tmp = p + ".tmp"
    with open(tmp, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp1252"))
    os.replace(tmp, p)


def merge(lang, snippet):
    src = open(snippet, encoding="utf-8").read().split("\n")
    entries = []
    sec = None
    for ln in src:
        s = ln.strip()
        if not s or s.startswith(";"):
            continue
        if s.startswith("[") and s.endswith("]"):
            sec = s[1:-1].strip()
            continue
        if "=" in ln and sec:
            k, v = ln.split("=", 1)
            entries.append((sec, k.strip(), v.rstrip("\r")))
    p = path(lang)
    with open(p + ".lock", "w") as lk:
        fcntl.flock(lk, fcntl.LOCK_EX)
        blocks = parse(read(p))
        for sec, key, val in entries:
            val.encode("cp1252")  # fails loudly on a character Windows-1252 lacks
            blk = next((b for b in blocks if b[0] is not None and b[0].lower() == sec.lower()), None)
            if blk is None:
                if blocks[-1][1] and blocks[-1][1][-1].strip():
                    blocks[-1][1].append("")
                blk = [sec, ["[%s]" % sec]]
                blocks.append(blk)
            body = blk[1]
            for i, ln in enumerate(body[1:], 1):
                if "=" in ln and ln.split("=", 1)[0].strip().lower() == key.lower():
                    body[i] = "%s=%s" % (key, val)
                    break
            else:
                j = len(body)
                while j > 1 and not body[j - 1].strip():
                    j -= 1
                body.insert(j, "%s=%s" % (key, val))
        out = []
        for b in blocks:
            out.extend(b[1])
        write(p, out)


def keys(lang):
    res = set()
    for b in parse(read(path(lang))):
        if b[0] is None:
            continue
        for ln in b[1][1:]:
            if "=" in ln and not ln.strip().startswith(";"):
                res.add((b[0].lower(), ln.split("=", 1)[0].strip().lower()))
    return res


def main(a):
    if len(a) == 3 and a[0] == "merge":
        merge(a[1], a[2])
    elif len(a) == 4 and a[0] == "get":
        for b in parse(read(path(a[1]))):
            if b[0] and b[0].lower() == a[2].lower():
                for ln in b[1][1:]:
                    if "=" in ln and ln.split("=", 1)[0].strip().lower() == a[3].lower():
                        print(ln.split("=", 1)[1])
                        return 0
        return 1
    elif a == ["check"]:
        fr, en = keys("fr"), keys("en")
        for s, k in sorted(fr - en):
            print("missing in en: [%s] %s" % (s, k))
        for s, k in sorted(en - fr):
            print("missing in fr: [%s] %s" % (s, k))
        return 1 if fr != en else 0
    else:
        print(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
