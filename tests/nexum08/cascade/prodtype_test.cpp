/*
 * Checks the two conversions to transport type numbers: typart starts from a small integer code
 * and a mass, idpjpr from a quark-content code. For typart, the pairs that typepair gives are fed
 * back and must return the same type, then hand-picked masses test how far a mass may stray. Input
 * that fits no type is run inside logged, which hands back the printed lines and the stop status
 * for comparison.
 */
#include "nexum08/cascade/prodtype.h"

#include <gtest/gtest.h>

#include "control/history.h"
#include "control/particle_codes.h"
#include "nexum08/agtfixture.h"
#include "support/kvtest.h"

namespace {

using namespace kv;

TEST(Typart, EveryPairTheGeneratorWritesComesBackAsItsType) {
  // Types 13 to 20 are left out because they are the leptons, for which typepair has no mass to
  // feed back.
  for (int jp : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 21, 22, 23, 24}) {
    const TypePair p = typepair(jp);
    int got = 0;
    typart(static_cast<int>(p.code), p.mass, got);
    EXPECT_EQ(got, jp);
  }
  for (int jp : {0, 13, 17, 20, 25}) {
    EXPECT_EQ(typepair(jp).mass, 0.f) << jp;
    EXPECT_EQ(lepton_type(jp), jp >= 13 && jp <= 20) << jp;
  }
  // Masses inside the windows.
  struct Case {
    int code;
    float mass;
    // Code 12 still matches at 12.9, while the next test has it refused at 13.0.
    int jp;
  } cases[] = {{1, 938.3f, 2}, {0, 939.6f, 1}, {2, 3760, 24}, {12, 12.0f, 12}, {12, 12.9f, 12},
               {-1, 130.1f, 3}, {11, 504.9f, 11}, {6, 949.9f, 6}, {1, 1871, 21}, {2, 2810.5f, 23}};
  for (const auto& c : cases) {
    int got = 0;
    typart(c.code, c.mass, got);
    EXPECT_EQ(got, c.jp) << c.code << " " << c.mass;
  }
}

TEST(Typart, AnyOtherPairStopsTheRunWithItsDiagnostic) {
  IXINIT = 987654321;
  NUMTRE = 77;
  // Code and mass must fit together: code 2 belongs to a type at 3760 but not at 940, and code 0
  // at 939.6 but not at 1880.
  struct Case {
    int code;
    float mass;
  } cases[] = {{1, 1000.0f}, {12, 13.0f}, {2, 940}, {0, 1880}, {-1, 3760}, {3, 140}};
  for (const auto& c : cases) {
    int jp = -1;
    const auto l = nexum_test::logged([&] { typart(c.code, c.mass, jp); });
    EXPECT_EQ(l.status, 70) << c.code << " " << c.mass;
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(l.lines[1], "                    IXINIT=   987654321  NUMTRE=    77   STOP");
  }
  const auto l = nexum_test::logged([] {
    int jp;
    typart(1, 1000.0f, jp);
  });
  EXPECT_EQ(l.lines[0], "*** Error:  TYPART DIAGNOSTIC: INVALID PARTICLE, ICHARG=  1  RMASS= 1000.0");
}

TEST(Idpjpr, QuarkContentCodesToTransportTypes) {
  struct Case {
    // A final digit 1 keeps a meson's type (120 and 121 both give 4) but takes a baryon out of
    // transport: 1120 gives 2, 1121 gives 0.
    int code, jp;
  } cases[] = {
      {120, 4},   {121, 4},    {-120, 3},   {-121, 3},   {110, 5},   {220, 5},    {330, 5},   {111, 5},
      {221, 5},   {331, 5},    {130, 9},    {131, 9},    {-130, 8},  {-131, 8},   {230, 10},  {231, 10},
      {-230, 11}, {-231, 11},  {1120, 2},   {1130, 2},   {1220, 1},  {2230, 1},   {1230, 1},  {2130, 1},
      {-1120, 7}, {-1130, 7},  {-1220, 6},  {-2230, 6},  {-1230, 6}, {-2130, 6},  {10, 12},
      {12, kElectron}, {-12, kPositron}, {14, kMuMinus}, {-14, kMuPlus}, {11, 17}, {-11, 18}, {13, 19}, {-13, 20},
      // not handed to transport
      {1111, 0},  {1121, 0},   {2330, 0},   {1330, 0},   {3331, 0},  {20, 0},     {-20, 0},   {-1111, 0},
  };
  for (const auto& c : cases) {
    // Starting from -1 shows that a result of 0 was really written.
    int jp = -1;
    idpjpr(c.code, jp, 123.f);
    EXPECT_EQ(jp, c.jp) << c.code;
  }
  int jp = -1;
  const auto l = nexum_test::logged([&] { idpjpr(0, jp, 5.f); });
  EXPECT_EQ(jp, 0);
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_EQ(l.lines[0], " IDPJPR DIAGNOSTIC: Input IDP=0");
}

}  // namespace
