#!/usr/bin/env python3
"""Fails when a file of the program includes from a layer above its own.

    scripts/couches.py [ROOT]     ROOT: the source tree (default: this one)

Each file under a layer's folders may include files of its own layer and of
the layers below it, nothing else of ours. The files checked are the sources
(.h, .hpp, .c, .cpp) and every file of the layers that one of them includes,
whatever its name (an .inl, a table of definitions). Includes inside comments
are not includes. Folders outside the layers (tests/, bench/, fuzz/) are not
checked: they may include anything.
"""
import os
import re
import sys

# The layers, lowest first. This table is the one place that says which way
# includes may run.
COUCHES = [
    ("platform",),                                     # stands on Qt, Clipper and the system only
    ("core",),                                         # program-wide state and core modules
    ("main_window", "machine", "machining", "tools"),  # the windows and their logic
    ("app",),                                          # start-up and main()
]

SOURCES = (".h", ".hpp", ".c", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
RAW = re.compile(r'R"([^()\\\s]{0,16})\(')


def niveau(dossier):
    for n, couche in enumerate(COUCHES):
        if dossier in couche:
            return n
    return None


def premier(chemin):
    return chemin.split("/", 1)[0] if "/" in chemin else None


def sans_commentaires(texte):
    """The text with every comment blanked out, line ends kept: what the
    preprocessor sees. String and character literals are skipped whole (a
    raw string too), so that a "//" or "/*" inside one opens no comment."""
    sortie = []
    i, n = 0, len(texte)
    while i < n:
        c = texte[i]
        if texte.startswith("//", i):
            fin = texte.find("\n", i)
            fin = n if fin < 0 else fin
            sortie.append(" " * (fin - i))
            i = fin
        elif texte.startswith("/*", i):
            fin = texte.find("*/", i + 2)
            fin = n if fin < 0 else fin + 2
            # A comment is one blank; the line ends inside it stay.
            sortie.append(" " + "\n" * texte.count("\n", i, fin))
            i = fin
        elif c == "R" and RAW.match(texte, i) and not (i and (texte[i - 1].isalnum() or texte[i - 1] == "_")):
            m = RAW.match(texte, i)
            fin = texte.find(")" + m.group(1) + '"', m.end())
            fin = n if fin < 0 else fin + len(m.group(1)) + 2
            sortie.append(texte[i:fin])
            i = fin
        elif c in "\"'" and not (c == "'" and i and texte[i - 1].isalnum()):  # not a digit separator
            j = i + 1
            # A literal ends at its closing quote, or at the line's end when
            # it has none.
            while j < n and texte[j] != c and texte[j] != "\n":
                j += 2 if texte[j] == "\\" else 1
            fin = min(j + 1, n) if j < n and texte[j] == c else j
            sortie.append(texte[i:fin])
            i = fin
        else:
            sortie.append(c)
            i += 1
    return "".join(sortie)


def lire(chemin):
    with open(chemin, encoding="utf-8", errors="replace") as f:
        return f.read()


def includes(chemin):
    """(line, quoted, included name) of every include of the file."""
    for ligne, texte in enumerate(sans_commentaires(lire(chemin)).split("\n"), 1):
        m = INCLUDE.match(texte)
        if m:
            yield ligne, m.group(1) == '"', m.group(2)


def cible(racine, chemin, guillemets, inclus, nos_dossiers):
    """The included file, relative to the root; None when it is not ours."""
    # Quoted includes are looked up next to the file first.
    if guillemets:
        voisin = os.path.normpath(os.path.join(os.path.dirname(chemin), inclus))
        if os.path.exists(voisin):
            return os.path.relpath(voisin, racine)
    if premier(inclus) not in nos_dossiers:
        return None  # a library's header, or a generated file
    return os.path.normpath(inclus)


def verifier(racine):
    racine = os.path.abspath(racine)
    nos_dossiers = {d for d in os.listdir(racine) if os.path.isdir(os.path.join(racine, d))}
    # Every file of the layers, in the order the faults are told.
    fichiers = []
    for couche in COUCHES:
        for dossier in couche:
            base = os.path.join(racine, dossier)
            for rep, sous, noms in os.walk(base):
                sous.sort()
                fichiers += [(os.path.join(rep, nom), niveau(dossier)) for nom in sorted(noms)]
    des_couches = {chemin for chemin, _ in fichiers}
    # The sources, and whatever they include, followed include by include.
    a_verifier = {chemin for chemin, _ in fichiers if chemin.endswith(SOURCES)}
    pile = sorted(a_verifier)
    while pile:
        chemin = pile.pop()
        for _, guillemets, inclus in includes(chemin):
            c = cible(racine, chemin, guillemets, inclus, nos_dossiers)
            autre = os.path.join(racine, c) if c else None
            if autre in des_couches and autre not in a_verifier:
                a_verifier.add(autre)
                pile.append(autre)
    fautes = []
    for chemin, n in fichiers:
        if chemin in a_verifier:
            fautes += verifier_fichier(racine, chemin, n, nos_dossiers)
    return fautes


def verifier_fichier(racine, chemin, n, nos_dossiers):
    fautes = []
    relatif = os.path.relpath(chemin, racine)
    for ligne, guillemets, inclus in includes(chemin):
        c = cible(racine, chemin, guillemets, inclus, nos_dossiers)
        if c is None:
            continue
        dossier = premier(c.replace(os.sep, "/"))
        if dossier is None or dossier.startswith(".."):
            continue
        autre = niveau(dossier)
        if autre is None and dossier not in nos_dossiers:
            continue
        ici = relatif.split(os.sep)[0]
        if autre is None:
            fautes.append(f"{relatif}:{ligne}: includes {inclus}, outside the layers")
        elif autre > n:
            fautes.append(f"{relatif}:{ligne}: includes {inclus} ({dossier}/), above {ici}/")
    return fautes


def main():
    racine = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    fautes = verifier(racine)
    for f in fautes:
        print(f)
    print(f"couches: {len(fautes)} includes against the layers")
    return 1 if fautes else 0


if __name__ == "__main__":
    sys.exit(main())
