// The match rule of every search: folded texts (compatibility decomposition,
// marks dropped, case folded), every word of the query in one of the lines.
#include "app/search_text.h"

#include <gtest/gtest.h>

namespace tavrel {
namespace {

TEST(SearchText, EveryWordOfTheQueryMustOccurInOneOfTheTwoLines) {
    struct Case {
        const char* query;
        const char* first;
        const char* second;
        bool hit;
    };
    const Case cases[] = {
        {"", "Northwind", "007", true},      // the empty query matches all
        {"   ", "Northwind", "007", true},   // so does one of blanks only
        {"north", "Northwind", "007", true}, // case
        {"NORTH", "northwind", "", true},
        {"wind", "Northwind", "", true},               // anywhere in the line
        {"007", "Northwind", "007 123", true},         // the second line only
        {"north 123", "Northwind", "007 123", true},   // words in either line
        {"north  999", "Northwind", "007 123", false}, // every word must occur
        {"south", "Northwind", "007 123", false},      // no hit
        {"wind007", "Northwind", "007", false},        // the lines are not joined
        {"zoe", "Zoë Müller", "", true},               // accents dropped
        {"MULLER", "Zoë Müller", "", true},
        {"zoë", "ZOE", "", true}, // in the query too
        {"ecole", "", "ÉCOLE NORMALE", true},
        {"strasse", "Hauptstraße 5", "", true}, // case folding: ß is ss
        {"fish", "ﬁsh market", "", true},       // compatibility forms: the ligature
        {"abc", "ＡＢＣ", "", true},            // and full-width letters
        {"123", "①②③", "", true},
        {"å", "Aarhus", "", true}, // the query's marks go as well
        {"σ", "ΟΔΟΣ", "", true},   // Greek final sigma folds with the others
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const SearchQuery query(QString::fromUtf8(c.query));
        EXPECT_EQ(query.matches(QString::fromUtf8(c.first), QString::fromUtf8(c.second)), c.hit);
    }
}

TEST(SearchText, FoldingIsTheSameOnTheAsciiShortcutAndTheFullPath) {
    // An accent elsewhere in the text sends it the long way; the result for
    // the ASCII part must not depend on that.
    EXPECT_EQ(foldForSearch(u"Hello World 42!"), QStringLiteral("hello world 42!"));
    EXPECT_EQ(foldForSearch(u"Hello World 42! é"), QStringLiteral("hello world 42! e"));
    EXPECT_EQ(foldForSearch(u""), QString());
    // Characters outside the Basic Multilingual Plane survive (surrogates).
    EXPECT_EQ(foldForSearch(u"\U0001D400x"), QStringLiteral("ax")); // mathematical bold A
    EXPECT_EQ(foldForSearch(u"\U0001F511"), QString::fromUtf8("\U0001F511"));
}

TEST(SearchText, TypingOnAtTheEndOnlyNarrows) {
    const SearchQuery ab(QStringLiteral("ab"));
    EXPECT_TRUE(ab.narrowedBy(SearchQuery(QStringLiteral("abc"))));
    EXPECT_TRUE(ab.narrowedBy(SearchQuery(QStringLiteral("AB c"))));
    EXPECT_FALSE(ab.narrowedBy(SearchQuery(QStringLiteral("a"))));
    EXPECT_FALSE(ab.narrowedBy(SearchQuery(QStringLiteral("xab"))));
    EXPECT_FALSE(SearchQuery(QStringLiteral("ab c")).narrowedBy(SearchQuery(QStringLiteral("ab"))));
}

TEST(SearchText, AWipedTextIsEmptyAndASharedOneIsLeftAsItWas) {
    QString alone = QStringLiteral("s3cret").toUpper();
    wipeText(alone);
    EXPECT_TRUE(alone.isEmpty());
    const QString kept = QStringLiteral("shared").toUpper();
    QString copy = kept;
    wipeText(copy);
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_EQ(kept, "SHARED");
}

} // namespace
} // namespace tavrel
