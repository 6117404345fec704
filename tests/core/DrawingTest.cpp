#include <gtest/gtest.h>

#include <set>

#include "core/Drawing.h"
#include "core/DrawingFixture.h"
#include "core/Traduction.h"
#include "platform/geometry/Mekadra.h"
#include "support/Messages.h"

using namespace Module_Sequence;
using kutest::Dessin;

TEST(Drawing, LookupsByCode) {
    Dessin({{0, 0, " A"}, {1, 0, " A"}, {2, 0, " B"}, {3, 0, " C"}});
    EXPECT_EQ(NbSequences(), 3);
    EXPECT_EQ(DebutSequence(Code2(" B")), 2);
    EXPECT_EQ(DebutSequence(Code2(" C")), 3);
    EXPECT_EQ(DebutSequence(Code2(" Z")), -1);
    EXPECT_EQ(LongueurSequence(0), 2);
    EXPECT_EQ(LongueurSequence(1), 1);  // from inside a run: what is left of it
    EXPECT_EQ(LongueurSequence(3), 1);  // last run reaches the end
    EXPECT_EQ(LongueurSequence(4), 0);
    EXPECT_EQ(LongueurSequence(-1), 0);
}

TEST(Drawing, NbSequencesCountsChangesOfCode) {
    Dessin({{0, 0, " A"}});
    EXPECT_EQ(NbSequences(), 1);
    Dessin({{0, 0, " A"}, {0, 0, " B"}, {0, 0, " A"}});  // a code split in two runs counts twice
    EXPECT_EQ(NbSequences(), 3);
    EXPECT_EQ(DebutSequence(Code2(" A")), 0);
}

TEST(Drawing, EncombrementSequence) {
    Dessin({{5, 6, " A"}, {1, 9, " B"}, {-3, 2, " B"}, {4, -7, " B"}, {8, 8, " C"}});
    float x0 = 99, x1 = 99, y0 = 99, y1 = 99;
    EXPECT_EQ(EncombrementSequence(1, x0, x1, y0, y1), 3);
    EXPECT_EQ(x0, -3);
    EXPECT_EQ(x1, 4);
    EXPECT_EQ(y0, -7);
    EXPECT_EQ(y1, 9);
    EXPECT_EQ(EncombrementSequence(4, x0, x1, y0, y1), 1);  // a run of one point
    EXPECT_EQ(x0, 8);
    EXPECT_EQ(x1, 8);
    EXPECT_EQ(y1, 8);

    Dessin({{5, 6, " A"}});  // an array of a single element gives 0 and writes nothing
    x0 = x1 = y0 = y1 = 99;
    EXPECT_EQ(EncombrementSequence(0, x0, x1, y0, y1), 0);
    EXPECT_EQ(LongueurSequence(0), 0);
    EXPECT_EQ(x0, 99);
    EXPECT_EQ(y1, 99);
}

TEST(Drawing, CodeMaxInOrdinalOrder) {
    Dessin({{0, 0, " B"}, {0, 0, "AA"}, {0, 0, " C"}});
    EXPECT_EQ(CodeMax(), Code2("AA"));
    Dessin({{0, 0, " z"}, {0, 0, "-1"}});  // "-1" sorts above codes that start with a space
    EXPECT_EQ(CodeMax(), Code2("-1"));
    Dessin({{0, 0, "-1"}, {0, 0, "A "}});
    EXPECT_EQ(CodeMax(), Code2("A "));
}

TEST(Drawing, CodeFieldsKeepTwoCharacters) {
    EXPECT_EQ(Code2("100").str(), QStringLiteral("10"));
    EXPECT_EQ(Code2("A").str(), QStringLiteral("A "));
    EXPECT_TRUE(PointTrace{}.CodeSequence.isNull());
    EXPECT_TRUE(Module1::TableauVide(std::vector<PointTrace>{}));
    EXPECT_FALSE(Module1::TableauVide(std::vector<PointTrace>(1)));
}

TEST(Drawing, CodeSuivantSeries) {
    struct {
        const char16_t* avant;
        const char16_t* apres;
    } cas[] = {
        {u"", u" A"},   {u"-1", u" A"}, {u" A", u" B"}, {u" Z", u" a"}, {u" z", u"AA"},
        {u"AZ", u"Aa"}, {u"Az", u"BA"}, {u"Zz", u"aA"}, {u"zz", u"{A"}, {u"{z", u"|A"},
        // Past the letters the left character keeps to printable Windows-1252
        // characters: DEL (0x7F) and the undefined 0x81 are skipped, and so is
        // the comma, which a project file reads back as a dot.
        {u"~z", u"\u20ACA"}, {u"\u20ACz", u"\u201AA"}, {u"+z", u"-A"}, {u"\u00ACz", u"\u00AEA"},
        {u"\u00FEz", u"\u00FFA"},
        {u"\u00FFz", u""},  // nothing left: an empty code, not a corrupt one
    };
    for (const auto& c : cas) {
        QString code = QString::fromUtf16(c.avant);
        EXPECT_EQ(CodeSuivant(code), QString::fromUtf16(c.apres)) << QString::fromUtf16(c.avant).toStdString();
    }
    QString un = QStringLiteral("A");
    EXPECT_EQ(CodeSuivant(un), QStringLiteral(" B"));
    EXPECT_EQ(un, QStringLiteral(" A"));
}

TEST(Drawing, CodeSuivantRunsThroughDistinctPrintableCodes) {
    QString code = QStringLiteral("-1");
    std::set<QString> vus;
    int n = 0;
    for (QString c = CodeSuivant(code); !c.isEmpty(); c = CodeSuivant(c)) {
        ASSERT_TRUE(vus.insert(c).second) << c.toStdString();
        ASSERT_EQ(c.size(), 2);
        for (int k = 0; k < 2; ++k) {
            const char16_t u = c.at(k).unicode();
            const bool espaceDeTete = k == 0 && u == u' ';
            EXPECT_TRUE(espaceDeTete || (u > 0x20 && u != 0x7F && u != u',' && u != 0xA0 && u != 0xAD &&
                                         !(u >= 0x80 && u < 0xA0)))
                << c.toStdString();
        }
        ++n;
    }
    EXPECT_EQ(n, 52 + 177 * 52);  // " A".." z", then 177 left characters of 52 codes each
}

TEST(Drawing, IndexFollowsChangesMadeBehindItsBack) {
    Dessin({{0, 0, " A"}, {1, 0, " A"}, {2, 0, " B"}, {3, 0, " B"}});
    ASSERT_EQ(DebutSequence(Code2(" B")), 2);
    // Same size, same storage: a sequence renamed in place is found under its
    // new name and no longer under the old one, without being told.
    TraceInitial[2].CodeSequence = TraceInitial[3].CodeSequence = Code2(" X");
    EXPECT_EQ(DebutSequence(Code2(" X")), 2);
    EXPECT_EQ(DebutSequence(Code2(" B")), -1);
    // Runs swapped in place.
    std::swap(TraceInitial[0], TraceInitial[2]);
    std::swap(TraceInitial[1], TraceInitial[3]);
    EXPECT_EQ(DebutSequence(Code2(" A")), 2);
    EXPECT_EQ(LongueurSequence(2), 2);
    // A new drawing of another size.
    Dessin({{0, 0, " Q"}, {1, 0, " R"}, {1, 0, " R"}});
    EXPECT_EQ(DebutSequence(Code2(" A")), -1);
    EXPECT_EQ(DebutSequence(Code2(" R")), 1);
    ASSERT_EQ(Plages().size(), 2u);
    EXPECT_EQ(Plages()[1].longueur, 2);
}

TEST(Drawing, NoDrawing) {
    TraceInitial.assign(1, PointTrace{});
    NbPoints = 0;
    EXPECT_EQ(DebutSequence(Code2(" A")), -1);
    EXPECT_EQ(DebutSequence(Code2()), -1);  // the blank point is not a point of the drawing
    EXPECT_EQ(LongueurSequence(0), 0);
    EXPECT_TRUE(Plages().empty());
}

TEST(Drawing, CodesEpuisesIsAClearMessage) {
    kutest::MessageRecorder messages;
    Langue = QStringLiteral("fr");
    CodesEpuises(12345);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].icon, ku::MsgIcon::Critical);
    const QString& t = messages.shown()[0].text;
    EXPECT_TRUE(t.contains(QString::fromUtf8("séquence"))) << t.toStdString();
    // How many contours the drawing has, and how many a drawing can hold:
    // the same number whichever generator gives the codes.
    EXPECT_TRUE(t.contains(QStringLiteral("12345"))) << t.toStdString();
    EXPECT_EQ(NbCodesMax(), Mekadra::NbCodesSequence());
    EXPECT_TRUE(t.contains(QString::number(NbCodesMax()))) << t.toStdString();
}

namespace {

std::vector<PointTrace> Runs(std::initializer_list<const char*> codes) {
    std::vector<PointTrace> p;
    float x = 0;
    for (const char* c : codes) p.push_back({x++, 0, CODE_PD, Code2(c)});
    return p;
}

std::string CodesDe(const std::vector<PointTrace>& p) {
    std::string s;
    for (const auto& q : p) s += q.CodeSequence.str().toStdString() + "|";
    return s;
}

}  // namespace

// A run that repeats the code of an earlier, separate run gets the next free
// code after the greatest one; runs that follow each other keep theirs.
TEST(Drawing, RepeatedRunsGetCodesOfTheirOwn) {
    struct Cas {
        std::vector<PointTrace> points;
        std::string attendu;
    } cas[] = {
        {Runs({" A", " A", " B", " B", " A", " A"}), " A| A| B| B| C| C|"},
        {Runs({" A", " B", " A", " B", " A"}), " A| B| C| D| E|"},
        {Runs({" B", " A", " B", " D"}), " B| A| E| D|"},
        {Runs({" A", " A", " B"}), " A| A| B|"},
        // Nothing follows the greatest code: the first free one from the start.
        {Runs({" A", "\xFF\xFF", " A"}), " A|\xC3\xBF\xC3\xBF| B|"},
    };
    for (auto& c : cas) {
        SCOPED_TRACE(c.attendu);
        ASSERT_TRUE(SeparerCodesRepetes(c.points, nullptr));
        EXPECT_EQ(CodesDe(c.points), c.attendu);
    }
}

// The new code gets a copy of the repeated code's record; a record without
// points keeps its code to itself.
TEST(Drawing, RepeatedRunCopiesItsRecord) {
    auto p = Runs({" A", " B", " A"});
    AttributsSequence a;
    a.Code = Code2(" A");
    a.Poche = -1;
    a.Profondeur = -2.5;
    a.Decal = 3;
    AttributsSequence c;  // a record whose code no point carries
    c.Code = Code2(" C");
    std::vector<AttributsSequence> table{a, c};
    ASSERT_TRUE(SeparerCodesRepetes(p, &table));
    EXPECT_EQ(CodesDe(p), " A| B| D|");
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[2].Code, Code2(" D"));
    EXPECT_EQ(table[2].Poche, -1);
    EXPECT_EQ(table[2].Profondeur, -2.5);
    EXPECT_EQ(table[2].Decal, 3);
    EXPECT_EQ(table[1].Code, Code2(" C"));
}

TEST(Drawing, RunningOutOfCodesChangesNothing) {
    std::vector<PointTrace> p;
    QString code = QStringLiteral("-1");
    for (QString c = CodeSuivant(code); !c.isEmpty(); c = CodeSuivant(c)) p.push_back({0, 0, CODE_PD, Code2(c)});
    p.push_back(p.front());
    const std::string avant = CodesDe(p);
    std::vector<AttributsSequence> table(1);
    table[0].Code = p.front().CodeSequence;
    EXPECT_FALSE(SeparerCodesRepetes(p, &table));
    EXPECT_EQ(CodesDe(p), avant);
    EXPECT_EQ(table.size(), 1u);
}
