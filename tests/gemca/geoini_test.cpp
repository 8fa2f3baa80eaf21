/*
 * Feeds small geo.dat decks to geoini and checks what comes back. Refused decks are judged by exit
 * status and a piece of the captured output; accepted ones by the global tables (NUMBOD, NUMZON,
 * the body and zone words), by gdmin and by the for017 echo file. Each load writes its deck into a
 * fresh directory and replaces the tables, so a test must read its results before it loads again.
 * A status of -1 stands for a deck that was read to its end.
 */
#include "gemca/geoini.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "gemca/geo_cards.h"
#include "gemca/gtables.h"
#include "support/kvtest.h"

using namespace kv;
using namespace geocards;

namespace {

// A body card with exponent-form values (for tiny components).
std::string bodyE(const char* kw, std::initializer_list<double> v) {
  std::vector<FVal> items = {kw, 0};
  for (double x : v) items.emplace_back(x);
  // The fields stay ten columns wide as in body(), but F10.4 would turn 1e-6 into 0.0000 and has
  // no room for 1e30.
  return fmt("(2X,A3,1X,I4,6E10.3)", items) + "\n";
}
// Partner of bodyE for a continuation card: the first ten columns stay blank where a body card has
// its keyword and number.
std::string contE(std::initializer_list<double> v) {
  std::vector<FVal> items(v.begin(), v.end());
  return fmt("(10X,6E10.3)", items) + "\n";
}

// Bodies, then one zone inside body 1 (other bodies unused).
std::string with_bodies(const std::string& bodies) {
  // Everything after the body cards is valid, so a refusal can only come from the bodies under
  // test. One zone needs one medium in each of the two blocks, which media({1}) writes.
  return title() + bodies + end_bodies() + zone("Z1", {{"  ", 1}}) + end_zones() + media({1});
}

// Six of the eight vertices, two per card: (0,0,0), (1,0,0), (1,1,0), (0,1,0), (0,0,1), (1,0,1).
// The caller adds the card with vertices 7 and 8 and then the six face codes, whose digits name
// vertices: 1234 is the face z = 0.
const std::string kUnitCube = body("ARB", {0, 0, 0, 1, 0, 0}) + cont({1, 1, 0, 0, 1, 0}) + cont({0, 0, 1, 1, 0, 1});

}  // namespace

// Each row holds one faulty deck. The message is looked up as a substring, so a row quotes just
// enough to tell its fault from the others, often with the index of the bad vector.
TEST(Geoini, RefusedCardsWithTheirMessages) {
  struct Case {
    const char* what;
    std::string text;
    int status;
    const char* message;
  };
  // The valid body 1 of the rows whose fault lies in a MOV, zone, medium or title card.
  const std::string sph = body("SPH", {0, 0, 0, 1});
  const Case cases[] = {
      {"unknown keyword", with_bodies(body("XYZ", {1})), 78, "GEOINI : invalid body type, in body"},
      {"ROT card", with_bodies(body("ROT", {1})), 69, "GBROT: ROT card is not ready."},
      {"negative sphere", with_bodies(body("SPH", {0, 0, 0, -1})), 78, " negative radius"},
      {"zero sphere", with_bodies(body("SPH", {0, 0, 0, 0})), 78, "has radius 0"},
      {"WED H.R1", with_bodies(body("WED", {0, 0, 0, 0, 0, 1}) + cont({1, 0, 0.5, 0, 1, 0})), 78,
       "i=           1  vector H not orthogonal Ri."},
      {"WED H.R2", with_bodies(body("WED", {0, 0, 0, 0, 0, 1}) + cont({1, 0, 0, 0, 1, 0.5})), 78,
       "i=           2  vector H not orthogonal Ri."},
      {"WED zero leg", with_bodies(body("WED", {0, 0, 0, 0, 0, 1}) + cont({1, 0, 0, 0, 0, 0})), 78,
       "vector R2 has zero length"},
      {"BOX E1.E2", with_bodies(bodyE("BOX", {0, 0, 0, 1, 0, 0}) + contE({1e-6, 1, 0, 0, 0, 1})), 78,
       "i=           2  vector Vec_1 not orthogonal Vec_i"},
      {"BOX E1.E3", with_bodies(body("BOX", {0, 0, 0, 1, 0, 0}) + cont({0, 1, 0, 0.1, 0, 1})), 78,
       "i=           3  vector Vec_1 not orthogonal Vec_i"},
      {"BOX E2.E3", with_bodies(body("BOX", {0, 0, 0, 1, 0, 0}) + cont({0, 1, 0, 0, 0.1, 1})), 78,
       " vector Vec_2 not orthogonal Vec_3"},
      {"BOX zero edge", with_bodies(body("BOX", {0, 0, 0, 1, 0, 0}) + cont({0, 1, 0, 0, 0, 0})), 78,
       "vector Vec_3 has zero length"},
      {"ARB off plane", with_bodies(kUnitCube + cont({1, 1, 1.5, 0, 1, 1}) + faces({1234, 5678, 1265, 2376, 3487, 4158})),
       78, "The last point does not lie in the plane"},
      {"ARB bad code", with_bodies(kUnitCube + cont({1, 1, 1, 0, 1, 1}) + faces({1239, 5678, 1265, 2376, 3487, 4158})),
       78, "must name four vertices 1 to 8"},
      {"ARB no plane", with_bodies(kUnitCube + cont({1, 1, 1, 0, 1, 1}) + faces({1134, 5678, 1265, 2376, 3487, 4158})),
       78, "span no plane"},
      {"RPP x", with_bodies(body("RPP", {1, 1, 0, 1, 0, 1})), 78, " X1 must be less than X2"},
      {"RPP y", with_bodies(body("RPP", {0, 1, 2, 1, 0, 1})), 78, " Y1 must be less than Y2"},
      {"RPP z", with_bodies(body("RPP", {0, 1, 0, 1, 1, 1})), 78, " Z1 must be less than Z2 !"},
      {"RCC radius", with_bodies(body("RCC", {0, 0, 0, 0, 0, 1}) + cont({-1})), 78, " has negative radius"},
      {"RCC zero radius", with_bodies(body("RCC", {0, 0, 0, 0, 0, 1}) + cont({0})), 78, "has radius 0"},
      {"RCC zero axis", with_bodies(body("RCC", {0, 0, 0, 0, 0, 0}) + cont({1})), 78, "vector H has zero length"},
      {"REC H.R1", with_bodies(body("REC", {0, 0, 0, 0, 0, 1}) + cont({1, 0, 1, 0, 1, 0})), 78,
       "i=           1  vector H not orthogonal Ri !"},
      {"REC R1.R2", with_bodies(body("REC", {0, 0, 0, 0, 0, 1}) + cont({1, 0, 0, 1, 1, 0})), 78,
       "REC: body number"},
      {"REC zero R2", with_bodies(body("REC", {0, 0, 0, 0, 0, 1}) + cont({1, 0, 0, 0, 0, 0})), 78,
       "vector R2 has zero length"},
      {"TRC R2 = R1", with_bodies(body("TRC", {0, 0, 0, 0, 0, 1}) + cont({1, 1})), 78,
       "R2 must be less than R1."},
      {"TRC negative R2", with_bodies(body("TRC", {0, 0, 0, 0, 0, 1}) + cont({1, -0.5})), 78, "negative radius R2"},
      {"ELL A.B", with_bodies(body("ELL", {0, 0, 0, 1, 0, 0}) + cont({1, 1, 0, 0, 0, 1})), 78,
       "i=           2  vector Vec_1 not orthogonal Vec_i"},
      {"ELL B.C", with_bodies(body("ELL", {0, 0, 0, 1, 0, 0}) + cont({0, 1, 0, 0, 1, 1})), 78,
       " vector Vec_2 not orthogonal Vec_3"},
      {"ELL A.C", with_bodies(body("ELL", {0, 0, 0, 1, 0, 0}) + cont({0, 1, 0, 1, 0, 1})), 78,
       "i=           3  vector Vec_1 not orthogonal Vec_i"},
      {"MOV by nothing", with_bodies(sph + body("MOV", {1, 0, 0, 0})), 78, "MOV on (0.0 , 0.0 , 0.0), cannot move!"},
      {"MOV of a later body", with_bodies(sph + body("MOV", {5, 1, 0, 0})), 78, "which is not defined"},
      {"MOV of body 1e30", with_bodies(sph + bodyE("MOV", {1e30, 1, 0, 0})), 78, "which is not defined"},
      {"zone names body 3", title() + sph + end_bodies() + zone("Z1", {{"  ", 1}, {"  ", -3}}) + end_zones() +
                               media({1}),
       78, "undefined body number"},
      {"zone without media", title() + sph + end_bodies() + zone("Z1", {{"  ", 1}}) + end_zones() + "    0\n    5\n",
       78, "To one zone no media was assigned."},
      {"end inside the zones", title() + sph + end_bodies() + zone("Z1", {{"  ", 1}}), 78,
       "ends before the END card of the zones"},
      {"end inside the bodies", title() + sph, 78, "body type - check body"},
      {"first zone without label", title() + sph + end_bodies() + zone("   ", {{"  ", 1}}) + end_zones() + media({1}),
       78, "the first zone card has no zone label"},
      {"letters in a number", title() + "  SPH    0   abc\n" + end_bodies(), 78, "Read error in file"},
      {"distance floor 0", title(1, 46) + sph + end_bodies(), 78,
       "geo.dat, line 1:  GEOINI: the distance floor 10 to the power         -46 is 0 in single precision"},
      {"number beyond a double", title() + "  SPH    0  1.0E+999\n" + end_bodies(), 78,
       "line 2: number out of range: '  1.0E+999'"},
      // A zone without bodies would hold every point, a medium block cut
      // short leave zones without medium, a negative medium is none.
      {"zone without bodies", title() + sph + end_bodies() + zone("Z1", {{"  ", 1}}) + zone("Z2", {}) +
                                  zone("Z3", {{"  ", -1}}) + end_zones() + media({1, 1, 1}),
       78, "geo.dat, line 5:  GEOINI: zone           2 holds no bodies"},
      {"last zone without bodies", title() + sph + end_bodies() + zone("Z1", {{"  ", 1}}) + zone("Z2", {}) +
                                       end_zones() + media({1, 1}),
       78, "geo.dat, line 5:  GEOINI: zone           2 holds no bodies"},
      {"medium block cut short", title() + sph + end_bodies() + zone("Z1", {{"  ", 1}}) + end_zones() + "    1\n",
       78, "geo.dat ends in the medium cards:           2 lines for           1 zones are needed,           1 were found."},
      {"no medium block", title() + sph + end_bodies() + zone("Z1", {{"  ", 1}}) + end_zones(), 78,
       "geo.dat ends in the medium cards"},
      {"negative medium", title() + sph + end_bodies() + zone("Z1", {{"  ", 1}}) + zone("Z2", {{"  ", -1}}) +
                              end_zones() + "    1    1\n    1   -1\n",
       78, "geo.dat, line 8:  GEOINI: zone           2 has the medium          -1 (    1   -1)"},
  };
  for (const Case& c : cases) {
    // The captured status and output let the loop go on after a refusal, and the EXPECT checks let
    // one bad row leave the rest to be tried.
    const kvtest::Captured r = load(c.text);
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.what << "\n" << r.out;
  }
}

TEST(Geoini, ToleratedCards) {
  // Orthogonality within 1e-7 passes; a body number on the card is ignored.
  load_ok(with_bodies(bodyE("BOX", {0, 0, 0, 1, 0, 0}) + contE({0, 1, 0, 0, 0, 1e-8})));
  load_ok(title() + body("SPH", {0, 0, 0, 1}, 7) + end_bodies() + zone("Z1", {{"  ", 1}}) + end_zones() + media({1}));
  // Bodies are numbered by their order in the deck: the card says 7, yet the zone reaches it as
  // body 1.
  EXPECT_EQ(NUMBOD, 1);
}

// In the title card the first flag keeps the echo file when 0 and drops it when 1. The second
// gives gdmin as a power of ten whose sign does not matter, with 0 standing for the default 1e-4.
TEST(Geoini, TitleFlagsKeepOrDeleteTheEchoAndSetGdmin) {
  const std::string rest = body("SPH", {0, 0, 0, 2}) + end_bodies() + zone("Z1", {{"  ", 1}}) + end_zones() + media({1});
  load_ok(title(0, 6) + rest);
  // gdmin is a double that holds a single precision value, so an exact comparison needs the float
  // literal; 1e-6 as a double differs from it.
  EXPECT_EQ(gdmin, static_cast<double>(1e-6f));
  const std::string echo = fname(filenames.for017file);
  ASSERT_TRUE(std::filesystem::exists(echo));
  const std::string text = kvtest::read_file(echo);
  // The echoed title shows 0 in the second field although the card held 6.
  EXPECT_EQ(text.substr(0, 20), "    0    0          ");
  // The card left the body number at 0; the echo carries the number that was assigned, 1.
  EXPECT_NE(text.find("  SPH    1     0.000     0.000     0.000     2.000"), std::string::npos) << text;
  EXPECT_NE(text.find("  END"), std::string::npos);

  load_ok(title(1, -3) + rest);
  EXPECT_EQ(gdmin, static_cast<double>(1e-3f));
  // The path has to be built anew, since this load moved for017file to another directory and echo
  // still names the earlier one.
  EXPECT_FALSE(std::filesystem::exists(fname(filenames.for017file)));
  load_ok(title(1, 0) + rest);
  EXPECT_EQ(gdmin, static_cast<double>(1e-4f));
}

// Covers how zone cards become words: an OR puts a 0 ahead of its body, a blank label continues
// the zone before it, and a body number 0 ends the card. Z4 thus gets 3 from its own card and -2
// from the continuation, while the 1 behind the 0 is dropped.
TEST(Geoini, ZoneEntriesCountsAndFormWords) {
  const std::string bodies = body("SPH", {0, 0, 0, 1}) + body("SPH", {0, 0, 0, 2}) + body("SPH", {0, 0, 0, 3});
  const kvtest::Captured c =
      load(title() + bodies + end_bodies() + zone("Z1", {{"OR", 1}, {"  ", 2}, {"OR", 3}}) +
           zone("Z2", {{"  ", 1}, {"  ", -2}}) + zone("Z3", {{"  ", -1}, {"OR", 2}}) + zone("Z4", {{"  ", 3}}) +
           zone("   ", {{"  ", -2}, {"  ", 0}, {"  ", 1}}) + end_zones() + media({4, 5, 6, 7}));
  ASSERT_EQ(c.status, -1) << c.out;
  struct Want {
    std::vector<int> entries;
    int form, medium;
  };
  // The form word is 0 for a zone with an OR and -1 for one without. Z1 has three bodies but five
  // entries, because its two OR marks count as well.
  const Want want[] = {{{0, 1, 2, 0, 3}, 0, 4}, {{1, -2}, -1, 5}, {{-1, 0, 2}, 0, 6}, {{3, -2}, -1, 7}};
  ASSERT_EQ(NUMZON, 4);
  for (int iz = 1; iz <= 4; ++iz) {
    // zoneda gives the index of a zone's first word: the entry count, then the medium, the form
    // and the entries themselves.
    const int k = zoneda(iz);
    const Want& w = want[iz - 1];
    ASSERT_EQ(zonedb(k), static_cast<int>(w.entries.size())) << iz;
    EXPECT_EQ(zonedb(k + 1), w.medium) << iz;
    EXPECT_EQ(zonedb(k + 2), w.form) << iz;
    for (std::size_t j = 0; j < w.entries.size(); ++j) EXPECT_EQ(zonedb(k + 3 + j), w.entries[j]) << iz << " " << j;
  }
  EXPECT_NE(c.out.find("initialization has completed successfully."), std::string::npos);
}

// A medium card holds 14 zones, so 15 zones need two lines per block; zones 14 and 15 sit on
// either side of the break. The repeated label also shows that a label that isn't blank starts a
// new zone even if it was used before.
TEST(Geoini, MediaOfFifteenZones) {
  std::string zones;
  std::vector<int> med;
  for (int i = 1; i <= 15; ++i) {
    zones += zone("ZZZ", {{"  ", 1}});
    med.push_back(100 + i);
  }
  load_ok(title() + body("SPH", {0, 0, 0, 1}) + end_bodies() + zones + end_zones() + media(med));
  ASSERT_EQ(NUMZON, 15);
  EXPECT_EQ(zonedb(zoneda(14) + 1), 114);
  EXPECT_EQ(zonedb(zoneda(15) + 1), 115);
  // A zero in the first block stops the run even when the second has a medium.
  std::string m = media(med);
  // find gives the end of the first line, + 1 the start of the second, and + 4 the last column of
  // its first I5 field, where the digit stands.
  m.replace(m.find('\n') + 1 + 4, 1, "0");  // zone 15's jty1
  const kvtest::Captured c = load(title() + body("SPH", {0, 0, 0, 1}) + end_bodies() + zones + end_zones() + m);
  EXPECT_EQ(c.status, 78);
  EXPECT_NE(c.out.find("Number of zones with media definition=          14"), std::string::npos) << c.out;
}

TEST(Geoini, UnusedBodyIsAWarning) {
  const kvtest::Captured c = load(title() + body("SPH", {0, 0, 0, 1}) + body("SPH", {5, 0, 0, 1}) + end_bodies() +
                                  zone("Z1", {{"  ", 1}}) + end_zones() + media({1}));
  // Body 2 is named by no zone, yet the deck is accepted: the message is a warning and does not
  // stop the run.
  EXPECT_EQ(c.status, -1);
  EXPECT_NE(c.out.find("Body -            2\n WARNING - body is not used in zone description"), std::string::npos)
      << c.out;
}

// The first value of a MOV card is the number of the source body, the next three are the shift.
// The copy is a body of its own with its own number, so the RPP after the first MOV is body 3.
TEST(Geoini, MovCopiesTheEarlierBody) {
  load_ok(title(0) + body("SPH", {0, 0, 0, 2}) + body("MOV", {1, 0, 0, 5}) + body("RPP", {0, 1, 0, 2, 0, 3}) +
          body("MOV", {3, 1, 1, 1}) + end_bodies() + zone("Z1", {{"  ", 1}, {"  ", 2}, {"  ", 3}, {"  ", 4}}) +
          end_zones() + media({1}));
  ASSERT_EQ(NUMBOD, 4);
  EXPECT_EQ(body_type(2), kSPH);
  const int p = bodyda(2);
  EXPECT_DOUBLE_EQ(bodydb(p + 2), 0);
  EXPECT_DOUBLE_EQ(bodydb(p + 4), 5);
  // The sphere is stored with its radius squared, 2 * 2 = 4, and the shift leaves that word alone.
  EXPECT_DOUBLE_EQ(bodydb(p + 5), 4);
  // RPP moves each pair of limits along its own axis.
  const int q = bodyda(4);
  // Limits 0..1, 0..2 and 0..3 shifted by (1, 1, 1). They lie three words apart, starting at the
  // third word of the body.
  const double want[6] = {1, 2, 1, 3, 1, 4};
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(bodydb(q + 2 + 3 * i), want[i]) << i;
  // The echo holds the copy as a card of the source's type.
  const std::string echo = kvtest::read_file(fname(filenames.for017file));
  // The echo gives the shifted centre and the plain radius 2, not the stored square.
  EXPECT_NE(echo.find("  SPH    2     0.000     0.000     5.000     2.000"), std::string::npos) << echo;
}

// Each deck goes just past one table limit. The <= in the loops adds the one card too many, and
// the decks can stop early because the refusal comes before the cards left out.
TEST(Geoini, LimitsOfTheTables) {
  std::string many = title();
  for (int i = 0; i <= kMaxBodies; ++i) many += body("SPH", {0, 0, 0, 1});
  kvtest::Captured c = load(many + end_bodies());
  EXPECT_EQ(c.status, 78);
  EXPECT_NE(c.out.find("Body number limit is exceeded."), std::string::npos);

  std::string zones = title() + body("SPH", {0, 0, 0, 1}) + end_bodies();
  for (int i = 0; i <= kMaxZones; ++i) zones += zone("ZZZ", {{"  ", 1}});
  c = load(zones + end_zones());
  EXPECT_EQ(c.status, 78);
  EXPECT_NE(c.out.find("zone number limit is exceeded!"), std::string::npos);

  std::string entries = title() + body("SPH", {0, 0, 0, 1}) + end_bodies() + zone("ZZZ", {{"  ", 1}});
  // Cards without a label extend the same zone, so the word table fills up while the zone count
  // stays at 1. With nine entries a card, kZoneWords / 9 + 1 cards exceed the table whatever the
  // division drops: a size of 100 would give 12 cards and 108 entries.
  for (int i = 0; i <= kZoneWords / 9; ++i)
    entries += zone("   ", {{"  ", 1}, {"  ", 1}, {"  ", 1}, {"  ", 1}, {"  ", 1}, {"  ", 1}, {"  ", 1}, {"  ", 1},
                            {"  ", 1}});
  c = load(entries + end_zones());
  EXPECT_EQ(c.status, 78);
  EXPECT_NE(c.out.find("the zone descriptions exceed"), std::string::npos);
}
