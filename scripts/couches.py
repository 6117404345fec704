#!/usr/bin/env python3
"""Fails when a file of the program includes from a layer above its own.

    scripts/couches.py [ROOT]     ROOT: the source tree (default: this one)

Each file under a layer's folders may include files of its own layer and of
the layers below it, nothing else of ours. Folders outside the layers
(tests/, bench/, fuzz/) are not checked: they may include anything.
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


def niveau(dossier):
    for n, couche in enumerate(COUCHES):
        if dossier in couche:
            return n
    return None


def premier(chemin):
    return chemin.split("/", 1)[0] if "/" in chemin else None


def verifier(racine):
    racine = os.path.abspath(racine)
    nos_dossiers = {d for d in os.listdir(racine) if os.path.isdir(os.path.join(racine, d))}
    fautes = []
    for couche in COUCHES:
        for dossier in couche:
            base = os.path.join(racine, dossier)
            for rep, sous, fichiers in os.walk(base):
                sous.sort()
                for nom in sorted(fichiers):
                    if not nom.endswith(SOURCES):
                        continue
                    chemin = os.path.join(rep, nom)
                    fautes += verifier_fichier(racine, chemin, niveau(dossier), nos_dossiers)
    return fautes


def verifier_fichier(racine, chemin, n, nos_dossiers):
    fautes = []
    relatif = os.path.relpath(chemin, racine)
    with open(chemin, encoding="utf-8", errors="replace") as f:
        for ligne, texte in enumerate(f, 1):
            m = INCLUDE.match(texte)
            if not m:
                continue
            guillemets, inclus = m.group(1) == '"', m.group(2)
            # Quoted includes are looked up next to the file first.
            cible = None
            if guillemets:
                voisin = os.path.normpath(os.path.join(os.path.dirname(chemin), inclus))
                if os.path.exists(voisin):
                    cible = os.path.relpath(voisin, racine)
            if cible is None:
                if premier(inclus) not in nos_dossiers:
                    continue  # a library's header, or a generated file
                cible = os.path.normpath(inclus)
            dossier = premier(cible.replace(os.sep, "/"))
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
