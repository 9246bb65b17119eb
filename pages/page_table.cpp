/*
 * Holds the fixed list that ties each narrated page symbol to its unit part, sound folder, counts
 * of read buttons and paragraphs, and key form. The list is a compile-time constant, so callers
 * get views and pointers into it rather than copies. registerPages walks it through pageTable and
 * binds a maker of NarratedPage to each row's symbol, while findPage looks up a single row by
 * symbol.
 */
#include "pages/page_table.h"

#include <array>

namespace book {

namespace {

// Each row names its unit part and its folder separately, and nothing checks that the two agree:
// k3b has to go with kFolder3b, k3a with kFolder3a, and so on.
constexpr UnitPart k3b{3, 'b'}, k3a{3, 'a'}, k1b{1, 'b'}, k1a{1, 'a'}, k2a{2, 'a'}, k4a{4, 'a'};
constexpr const char* kFolder3b = "AllUn/un3/soundsb/";
constexpr const char* kFolder3a = "AllUn/un3/sounds/";
constexpr const char* kFolder1b = "AllUn/un1/soundsb/";
constexpr const char* kFolder1a = "AllUn/un1/sounds/";
constexpr const char* kFolder2a = "AllUn/un2/sounds/";
constexpr const char* kFolder4a = "AllUn/un4/sounds/";
// A row ending in OH puts two frame numbers into its file names; one ending in O or H puts in a
// single number.
constexpr KeyForm OH = KeyForm::OuterThenHolder, O = KeyForm::Outer, H = KeyForm::Holder;

// The size is part of the type: a 67th row does not compile until the number is raised, but
// removing a row without lowering it leaves an empty row with a null pageClass, which findPage
// must not compare. The two numbers in a row are voicesNum and parNum, so Symbol54copy38_26 with
// 0, 1 has no read button and one paragraph, par0.
constexpr std::array<PageRow, 66> kPages{{
    // Unit 3 part B.
    {"Symbol54copy37_15", k3b, kFolder3b, 9, 0, O},
    {"Symbol54copy38_26", k3b, kFolder3b, 0, 1, O},
    {"Symbol54copy41_30", k3b, kFolder3b, 1, 0, O},
    {"Symbol54copy2_40", k3b, kFolder3b, 1, 1, OH},
    {"Symbol54copy4_45", k3b, kFolder3b, 2, 1, OH},
    {"Symbol54copy42_57", k3b, kFolder3b, 1, 1, O},
    {"Twb01Orv_75", k3b, kFolder3b, 2, 1, O},
    {"Symbol54copy2_132", k3b, kFolder3b, 1, 2, OH},
    // Unit 3 part A.
    {"Unit3_A01_14", k3a, kFolder3a, 15, 0, H},
    {"Symbol54copy3_31", k3a, kFolder3a, 10, 1, OH},
    {"Symbol54copy40_324", k3a, kFolder3a, 7, 1, OH},
    {"Symbol3copy6_363", k3a, kFolder3a, 9, 1, H},
    {"Symbol54copy6_411", k3a, kFolder3a, 2, 0, OH},
    {"Symbol54copy7_414", k3a, kFolder3a, 3, 0, OH},
    {"Symbol340_452", k3a, kFolder3a, 3, 1, OH},
    {"Symbol54copy13_457", k3a, kFolder3a, 5, 0, OH},
    // Unit 1 part B.
    {"Unit1_B01_9", k1b, kFolder1b, 11, 0, H},
    {"Symbol54copy2_42", k1b, kFolder1b, 3, 1, OH},
    {"Symbol54copy4_54", k1b, kFolder1b, 2, 0, OH},
    {"Symbol54copy28_64", k1b, kFolder1b, 2, 1, OH},
    {"Symbol54copy31_67", k1b, kFolder1b, 1, 0, OH},
    {"Symbol54copy6_72", k1b, kFolder1b, 14, 1, OH},
    {"Symbol54copy7_91", k1b, kFolder1b, 4, 0, OH},
    {"Symbol54copy12_97", k1b, kFolder1b, 4, 1, OH},
    {"Symbol54copy13_102", k1b, kFolder1b, 4, 0, OH},
    {"Symbol54copy17_115", k1b, kFolder1b, 8, 1, OH},
    {"Symbol54copy18_126", k1b, kFolder1b, 3, 0, OH},
    {"Symbol54copy24_162", k1b, kFolder1b, 1, 1, OH},
    // Unit 1 part A.
    {"Unit1_A01_9", k1a, kFolder1a, 12, 0, O, true},
    {"Symbol4copy6copy19_22", k1a, kFolder1a, 14, 3, H},
    {"Symbol54copy2_57", k1a, kFolder1a, 6, 3, OH},
    {"Symbol54copy4_78", k1a, kFolder1a, 3, 2, OH},
    {"Symbol54copy_104", k1a, kFolder1a, 3, 5, OH},
    {"Symbol54copy28_147", k1a, kFolder1a, 1, 1, OH},
    {"Symbol54copy31_149", k1a, kFolder1a, 1, 0, OH},
    {"Symbol54copy6_152", k1a, kFolder1a, 3, 4, OH},
    {"Symbol54copy7_180", k1a, kFolder1a, 4, 3, OH},
    {"Symbol54copy8_191", k1a, kFolder1a, 5, 1, OH},
    {"Symbol54copy_309", k1a, kFolder1a, 2, 2, OH},
    {"Symbol54copy39_318", k1a, kFolder1a, 4, 1, O},
    {"Symbol54copy26_387", k1a, kFolder1a, 5, 1, O},
    {"Symbol54copy29_394", k1a, kFolder1a, 7, 2, O},
    {"Symbol54copy30_403", k1a, kFolder1a, 6, 0, O},
    {"Symbol54copy33_447", k1a, kFolder1a, 3, 1, OH},
    // Unit 2 part A.
    {"Unit2_A01_14", k2a, kFolder2a, 9, 0, H},
    {"Symbol54copy2_25", k2a, kFolder2a, 3, 0, OH},
    {"Symbol54copy37_72", k2a, kFolder2a, 2, 0, OH},
    {"Symbol54copy38_75", k2a, kFolder2a, 3, 1, OH},
    {"Symbol54copy39_81", k2a, kFolder2a, 4, 1, OH},
    {"Symbol54copy29_88", k2a, kFolder2a, 3, 1, O},
    {"Symbol54copy28_104", k2a, kFolder2a, 0, 1, OH},
    {"Symbol54copy40_127", k2a, kFolder2a, 0, 1, O},
    {"Symbol54copy30_172", k2a, kFolder2a, 9, 2, O},
    {"Symbol54copy12_186", k2a, kFolder2a, 1, 2, OH},
    {"Symbol54copy13_191", k2a, kFolder2a, 1, 1, OH},
    {"Symbol54copy18_207", k2a, kFolder2a, 1, 0, OH},
    {"Symbol54copy34_230", k2a, kFolder2a, 2, 1, OH},
    {"Symbol4copy6copy15_245", k2a, kFolder2a, 2, 1, H},
    // Unit 4 part A.
    {"Unit4_A02_10", k4a, kFolder4a, 8, 0, H},
    {"Symbol54copy5_20", k4a, kFolder4a, 2, 2, O},
    {"Symbol54copy7_26", k4a, kFolder4a, 2, 1, O},
    {"Symbol54copy8_33", k4a, kFolder4a, 7, 1, O},
    {"Symbol54copy10_64", k4a, kFolder4a, 5, 1, O},
    {"Symbol54copy48_93", k4a, kFolder4a, 5, 5, O},
    {"Symbol54copy49_100", k4a, kFolder4a, 9, 2, O},
    {"Symbol54copy51_118", k4a, kFolder4a, 9, 1, O},
}};

}  // namespace

// The span looks straight into the static array, so it stays valid for the whole run.
// registerPages relies on this, as its makers keep references to the rows.
std::span<const PageRow> pageTable() {
  return kPages;
}

const PageRow* findPage(std::string_view pageClass) {
  for (const PageRow& row : kPages) {
    // Compares the characters, not the pointers, and needs the full symbol name including its
    // number suffix. The first match wins, so a symbol must have one row only.
    if (pageClass == row.pageClass) return &row;
  }
  return nullptr;
}

}  // namespace book
