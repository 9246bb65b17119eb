/*
 * Holds the fixed data that turns one page class into the book's many narrated pages.
 * registerPages() walks the table and binds a factory to the symbol of each row; the page built by
 * it keeps a reference to that row. The page reads the counts when it starts, to know which
 * children to wire, and the key form and unit part at a click, to name the sound file. The rows
 * therefore have to stay in place and unchanged while pages exist, which static constant storage
 * gives them.
 */
#include "pages/page_table.h"

#include <array>

#include "shell/instance_table.h"

namespace book {

namespace {

// Short names keep a row on one line. The unit part decides the sound folder, so pages of one part
// share a folder and their files differ only by stem, key and control number. A row with the wrong
// part would still wire and highlight its controls but ask for its files in another part's folder.
constexpr UnitPart k3b{3, 'b'}, k3a{3, 'a'}, k1b{1, 'b'}, k1a{1, 'a'}, k2a{2, 'a'}, k4a{4, 'a'};
// With the holder's holder on frame 4 and the holder on frame 7, a click on read2 asks for
// "read472.mp3" under OH, "read42.mp3" under O and "read72.mp3" under H. An O page thus keeps the
// same files whatever frame its holder shows, and an H page whatever frame the outer clip shows. O
// and OH need both enclosing clips, and a page without them plays nothing; H needs the holder
// alone.
constexpr KeyForm OH = KeyForm::OuterThenHolder, O = KeyForm::Outer, H = KeyForm::Holder;

// Symbols must be given whole and be unique: Symbol54copy2_40 and Symbol54copy2_132 differ only in
// their ending, yet are separate pages. The counts must match the artwork, since voicesNum = 9
// wires read0 to read8 and a read9 would stay dead. A count of 0 is valid on either side;
// Symbol54copy38_26 has one paragraph and no read button. Only Unit1_A01_9 sets oneTrack, which
// skips the paragraph set-up altogether. Change the 66 together with the rows: std::array refuses
// more initializers than its size and fills missing ones from empty braces, giving rows without a
// symbol.
constexpr std::array<PageRow, 66> kPages{{
    // Unit 3 part B.
    {.symbol = "Symbol54copy37_15", .unitPart = k3b, .voicesNum = 9, .parNum = 0, .keyForm = O},
    {.symbol = "Symbol54copy38_26", .unitPart = k3b, .voicesNum = 0, .parNum = 1, .keyForm = O},
    {.symbol = "Symbol54copy41_30", .unitPart = k3b, .voicesNum = 1, .parNum = 0, .keyForm = O},
    {.symbol = "Symbol54copy2_40", .unitPart = k3b, .voicesNum = 1, .parNum = 1, .keyForm = OH},
    {.symbol = "Symbol54copy4_45", .unitPart = k3b, .voicesNum = 2, .parNum = 1, .keyForm = OH},
    {.symbol = "Symbol54copy42_57", .unitPart = k3b, .voicesNum = 1, .parNum = 1, .keyForm = O},
    {.symbol = "Twb01Orv_75", .unitPart = k3b, .voicesNum = 2, .parNum = 1, .keyForm = O},
    {.symbol = "Symbol54copy2_132", .unitPart = k3b, .voicesNum = 1, .parNum = 2, .keyForm = OH},
    // Unit 3 part A.
    {.symbol = "Unit3_A01_14", .unitPart = k3a, .voicesNum = 15, .parNum = 0, .keyForm = H},
    {.symbol = "Symbol54copy3_31", .unitPart = k3a, .voicesNum = 10, .parNum = 1, .keyForm = OH},
    {.symbol = "Symbol54copy40_324", .unitPart = k3a, .voicesNum = 7, .parNum = 1, .keyForm = OH},
    {.symbol = "Symbol3copy6_363", .unitPart = k3a, .voicesNum = 9, .parNum = 1, .keyForm = H},
    {.symbol = "Symbol54copy6_411", .unitPart = k3a, .voicesNum = 2, .parNum = 0, .keyForm = OH},
    {.symbol = "Symbol54copy7_414", .unitPart = k3a, .voicesNum = 3, .parNum = 0, .keyForm = OH},
    {.symbol = "Symbol340_452", .unitPart = k3a, .voicesNum = 3, .parNum = 1, .keyForm = OH},
    {.symbol = "Symbol54copy13_457", .unitPart = k3a, .voicesNum = 5, .parNum = 0, .keyForm = OH},
    // Unit 1 part B.
    {.symbol = "Unit1_B01_9", .unitPart = k1b, .voicesNum = 11, .parNum = 0, .keyForm = H},
    {.symbol = "Symbol54copy2_42", .unitPart = k1b, .voicesNum = 3, .parNum = 1, .keyForm = OH},
    {.symbol = "Symbol54copy4_54", .unitPart = k1b, .voicesNum = 2, .parNum = 0, .keyForm = OH},
    {.symbol = "Symbol54copy28_64", .unitPart = k1b, .voicesNum = 2, .parNum = 1, .keyForm = OH},
    {.symbol = "Symbol54copy31_67", .unitPart = k1b, .voicesNum = 1, .parNum = 0, .keyForm = OH},
    {.symbol = "Symbol54copy6_72", .unitPart = k1b, .voicesNum = 14, .parNum = 1, .keyForm = OH},
    {.symbol = "Symbol54copy7_91", .unitPart = k1b, .voicesNum = 4, .parNum = 0, .keyForm = OH},
    {.symbol = "Symbol54copy12_97", .unitPart = k1b, .voicesNum = 4, .parNum = 1, .keyForm = OH},
    {.symbol = "Symbol54copy13_102", .unitPart = k1b, .voicesNum = 4, .parNum = 0, .keyForm = OH},
    {.symbol = "Symbol54copy17_115", .unitPart = k1b, .voicesNum = 8, .parNum = 1, .keyForm = OH},
    {.symbol = "Symbol54copy18_126", .unitPart = k1b, .voicesNum = 3, .parNum = 0, .keyForm = OH},
    {.symbol = "Symbol54copy24_162", .unitPart = k1b, .voicesNum = 1, .parNum = 1, .keyForm = OH},
    // Unit 1 part A.
    {.symbol = "Unit1_A01_9", .unitPart = k1a, .voicesNum = 12, .parNum = 0, .keyForm = O, .oneTrack = true},
    {.symbol = "Symbol4copy6copy19_22", .unitPart = k1a, .voicesNum = 14, .parNum = 3, .keyForm = H},
    {.symbol = "Symbol54copy2_57", .unitPart = k1a, .voicesNum = 6, .parNum = 3, .keyForm = OH},
    {.symbol = "Symbol54copy4_78", .unitPart = k1a, .voicesNum = 3, .parNum = 2, .keyForm = OH},
    {.symbol = "Symbol54copy_104", .unitPart = k1a, .voicesNum = 3, .parNum = 5, .keyForm = OH},
    {.symbol = "Symbol54copy28_147", .unitPart = k1a, .voicesNum = 1, .parNum = 1, .keyForm = OH},
    {.symbol = "Symbol54copy31_149", .unitPart = k1a, .voicesNum = 1, .parNum = 0, .keyForm = OH},
    {.symbol = "Symbol54copy6_152", .unitPart = k1a, .voicesNum = 3, .parNum = 4, .keyForm = OH},
    {.symbol = "Symbol54copy7_180", .unitPart = k1a, .voicesNum = 4, .parNum = 3, .keyForm = OH},
    {.symbol = "Symbol54copy8_191", .unitPart = k1a, .voicesNum = 5, .parNum = 1, .keyForm = OH},
    {.symbol = "Symbol54copy_309", .unitPart = k1a, .voicesNum = 2, .parNum = 2, .keyForm = OH},
    {.symbol = "Symbol54copy39_318", .unitPart = k1a, .voicesNum = 4, .parNum = 1, .keyForm = O},
    {.symbol = "Symbol54copy26_387", .unitPart = k1a, .voicesNum = 5, .parNum = 1, .keyForm = O},
    {.symbol = "Symbol54copy29_394", .unitPart = k1a, .voicesNum = 7, .parNum = 2, .keyForm = O},
    {.symbol = "Symbol54copy30_403", .unitPart = k1a, .voicesNum = 6, .parNum = 0, .keyForm = O},
    {.symbol = "Symbol54copy33_447", .unitPart = k1a, .voicesNum = 3, .parNum = 1, .keyForm = OH},
    // Unit 2 part A.
    {.symbol = "Unit2_A01_14", .unitPart = k2a, .voicesNum = 9, .parNum = 0, .keyForm = H},
    {.symbol = "Symbol54copy2_25", .unitPart = k2a, .voicesNum = 3, .parNum = 0, .keyForm = OH},
    {.symbol = "Symbol54copy37_72", .unitPart = k2a, .voicesNum = 2, .parNum = 0, .keyForm = OH},
    {.symbol = "Symbol54copy38_75", .unitPart = k2a, .voicesNum = 3, .parNum = 1, .keyForm = OH},
    {.symbol = "Symbol54copy39_81", .unitPart = k2a, .voicesNum = 4, .parNum = 1, .keyForm = OH},
    {.symbol = "Symbol54copy29_88", .unitPart = k2a, .voicesNum = 3, .parNum = 1, .keyForm = O},
    {.symbol = "Symbol54copy28_104", .unitPart = k2a, .voicesNum = 0, .parNum = 1, .keyForm = OH},
    {.symbol = "Symbol54copy40_127", .unitPart = k2a, .voicesNum = 0, .parNum = 1, .keyForm = O},
    {.symbol = "Symbol54copy30_172", .unitPart = k2a, .voicesNum = 9, .parNum = 2, .keyForm = O},
    {.symbol = "Symbol54copy12_186", .unitPart = k2a, .voicesNum = 1, .parNum = 2, .keyForm = OH},
    {.symbol = "Symbol54copy13_191", .unitPart = k2a, .voicesNum = 1, .parNum = 1, .keyForm = OH},
    {.symbol = "Symbol54copy18_207", .unitPart = k2a, .voicesNum = 1, .parNum = 0, .keyForm = OH},
    {.symbol = "Symbol54copy34_230", .unitPart = k2a, .voicesNum = 2, .parNum = 1, .keyForm = OH},
    {.symbol = "Symbol4copy6copy15_245", .unitPart = k2a, .voicesNum = 2, .parNum = 1, .keyForm = H},
    // Unit 4 part A.
    {.symbol = "Unit4_A02_10", .unitPart = k4a, .voicesNum = 8, .parNum = 0, .keyForm = H},
    {.symbol = "Symbol54copy5_20", .unitPart = k4a, .voicesNum = 2, .parNum = 2, .keyForm = O},
    {.symbol = "Symbol54copy7_26", .unitPart = k4a, .voicesNum = 2, .parNum = 1, .keyForm = O},
    {.symbol = "Symbol54copy8_33", .unitPart = k4a, .voicesNum = 7, .parNum = 1, .keyForm = O},
    {.symbol = "Symbol54copy10_64", .unitPart = k4a, .voicesNum = 5, .parNum = 1, .keyForm = O},
    {.symbol = "Symbol54copy48_93", .unitPart = k4a, .voicesNum = 5, .parNum = 5, .keyForm = O},
    {.symbol = "Symbol54copy49_100", .unitPart = k4a, .voicesNum = 9, .parNum = 2, .keyForm = O},
    {.symbol = "Symbol54copy51_118", .unitPart = k4a, .voicesNum = 9, .parNum = 1, .keyForm = O},
}};

}  // namespace

// A view of the static array, not a copy, so references to its rows may be kept for the whole run,
// as the page factories do.
std::span<const PageRow> pageTable() {
  return kPages;
}

// Looks the symbol up in the same table that the bindings are made from, so a row found here is
// the very object a page of that symbol refers to.
const PageRow* findPage(std::string_view symbol) {
  return findRow(pageTable(), symbol);
}

}  // namespace book
