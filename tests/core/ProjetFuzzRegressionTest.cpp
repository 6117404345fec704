// Inputs that the fuzz target of the project reader found to break a promise,
// each with what it must give now.
#include <QFile>
#include <gtest/gtest.h>

#include <cmath>

#include "core/Projet.h"

namespace {

QByteArray Fixture(const char* nom) {
    QFile f(QStringLiteral(KU_TEST_FIXTURES "/projet/") + QString::fromLatin1(nom));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const AttributsSequence* Record(const Projet::Contenu& c, const Code2& code) {
    for (const AttributsSequence& a : c.sequences)
        if (a.Code == code) return &a;
    return nullptr;
}

// A depth or a tab size whose shortest exact text is longer than its 20-column
// field was written whole, and the reader, stopping at the field's end, lost
// its exponent: 1E-05 came back as 1, 8.9E+19 as 88.9.
TEST(ProjetFuzzRegression, LongNumbersKeepTheirExponentThroughSaveAndLoad) {
    const double valeurs[] = {-1.0000000000000002e-05, 8.888888888888889e+19, -0.30000000000000004,
                              -1.2345678901234567e-100, -2.5};
    for (double v : valeurs) {
        for (char sep : {'.', ','}) {
            SCOPED_TRACE(testing::Message() << v << " with '" << sep << "'");
            std::vector<PointTrace> pts(2);
            pts[1].X = 1;
            pts[0].CodeSequence = pts[1].CodeSequence = Code2(" A");
            AttributsSequence a;
            a.Code = Code2(" A");
            a.Profondeur = v;
            const QByteArray t = Projet::Texte({}, pts, 2, {a}, v, -v, sep);
            for (const QByteArray& l : t.split('\n')) EXPECT_LE(l.size(), 61) << l.constData();
            Projet::Contenu c;
            ASSERT_EQ(Projet::Analyser(t, c), Projet::Lecture::Ok);
            const AttributsSequence* r = Record(c, Code2(" A"));
            ASSERT_NE(r, nullptr);
            EXPECT_NEAR(r->Profondeur, v, 1e-12 * std::abs(v));
            EXPECT_NEAR(c.largeurEncoche, v, 1e-12 * std::abs(v));
            EXPECT_NEAR(c.miniEncoche, -v, 1e-12 * std::abs(v));
        }
    }
}

TEST(ProjetFuzzRegression, FoundProjectReadsBackAfterASave) {
    Projet::Contenu c;
    ASSERT_EQ(Projet::Analyser(Projet::ConvertirFinsDeLigne(Fixture("fuzz_profondeur_longue.DVK")), c),
              Projet::Lecture::Ok);
    const AttributsSequence* a = Record(c, Code2(" A"));
    ASSERT_NE(a, nullptr);
    EXPECT_DOUBLE_EQ(a->Profondeur, 88888888888888888888.0);
    Projet::Contenu r;
    ASSERT_EQ(Projet::Analyser(Projet::Texte({}, c.points, int32_t(c.points.size()), c.sequences, 0, 0, ','), r),
              Projet::Lecture::Ok);
    ASSERT_EQ(r.points.size(), c.points.size());
    const AttributsSequence* b = Record(r, Code2(" A"));
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(b->Profondeur, a->Profondeur, 1e-12 * std::abs(a->Profondeur));
}

}  // namespace
