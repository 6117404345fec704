/*
 * Turns a drawing file into a Lu, the point list the library returns plus the runs found in it, so
 * that tests can check one contour at a time. lire and lireTexte both end in lireChemin, which
 * cuts runs only after a read with a positive count. The accessors of Lu index through runs
 * without a check, so a test has to assert the number of runs first.
 */
#pragma once
// Helpers of the geometry-library tests: read a fixture and cut the result
// into its runs of equal sequence codes.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/geometry/Mekadra.h"

struct Run {
    size_t debut, n;
};

struct Lu {
    int32_t n = 0;
    std::vector<PointTrace> p;
    float xmin = -1, xmax = -1, ymin = -1, ymax = -1;
    std::vector<Run> runs;

    const PointTrace& premier(size_t r) const { return p[runs[r].debut]; }
    const PointTrace& dernier(size_t r) const { return p[runs[r].debut + runs[r].n - 1]; }
    bool ferme(size_t r) const {
        // Compares coordinates exactly, with no tolerance. Two identical points, as a DXF point
        // gives, are not a closed contour.
        return runs[r].n >= 3 && premier(r).X == dernier(r).X && premier(r).Y == dernier(r).Y;
    }
    // Bounds of one run.
    void bornes(size_t r, float& x0, float& x1, float& y0, float& y1) const {
        x0 = x1 = premier(r).X;
        y0 = y1 = premier(r).Y;
        for (size_t i = runs[r].debut; i < runs[r].debut + runs[r].n; ++i) {
            x0 = std::min(x0, p[i].X), x1 = std::max(x1, p[i].X);
            y0 = std::min(y0, p[i].Y), y1 = std::max(y1, p[i].Y);
        }
    }
};

struct PtLu {
    double x, y;
};

// Distance from p to the polyline l.
inline double versPolyligne(PtLu p, const std::vector<PtLu>& l) {
    double d = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i + 1 < l.size(); ++i) {
        double dx = l[i + 1].x - l[i].x, dy = l[i + 1].y - l[i].y, n = dx * dx + dy * dy;
        // Clamping keeps the foot of the perpendicular on the segment: from (13,4) to
        // (0,0)-(10,0), t falls from 1.3 to 1 and the distance is 5. A zero-length segment counts
        // as its start point.
        double t = n > 0 ? std::clamp(((p.x - l[i].x) * dx + (p.y - l[i].y) * dy) / n, 0.0, 1.0) : 0.0;
        d = std::min(d, std::hypot(p.x - l[i].x - t * dx, p.y - l[i].y - t * dy));
    }
    return d;
}

// The farthest point of a from the polyline b.
inline double ecartMax(const std::vector<PtLu>& a, const std::vector<PtLu>& b) {
    // One-way measure over the vertices of a: swapping the arguments can change the result. Empty
    // a gives 0; b with under two points gives infinity.
    double pire = 0;
    for (PtLu p : a) pire = std::max(pire, versPolyligne(p, b));
    return pire;
}

inline std::vector<Run> runsDe(const std::vector<PointTrace>& p) {
    std::vector<Run> r;
    // Only neighbours are compared, so codes A A B A give three runs: {0,2}, {2,1}, {3,1}.
    for (size_t i = 0; i < p.size(); ++i)
        if (i == 0 || !(p[i].CodeSequence == p[i - 1].CodeSequence)) r.push_back({i, 1});
        else r.back().n++;
    return r;
}

inline QString fixture(const QString& nom) { return QStringLiteral(KU_TEST_FIXTURES "/geometry/") + nom; }

inline Lu lireChemin(const QString& chemin) {
    Lu l;
    l.p.resize(1);
    l.n = Mekadra::LireFichier(l.p, chemin, l.xmin, l.xmax, l.ymin, l.ymax);
    if (l.n > 0) l.runs = runsDe(l.p);
    return l;
}

inline Lu lire(const QString& nom) { return lireChemin(fixture(nom)); }

// A file of the given text in dir, read.
inline Lu lireTexte(const QTemporaryDir& dir, const char* nom, const QByteArray& texte) {
    const QString chemin = dir.filePath(QString::fromLatin1(nom));
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    f.write(texte);
    // Closing flushes the buffered text before the file is read back by its path.
    f.close();
    return lireChemin(chemin);
}
