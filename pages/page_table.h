#pragma once

#include <span>
#include <string>
#include <string_view>

#include "shell/unit_part.h"

// The instance data of the book's 66 narrated pages: one plain row per page class.
namespace book {

// Which frame numbers a page puts between the stem and the control number of its narration files.
enum class KeyForm {
  OuterThenHolder,  // the frame of the holder's holder, then the frame of the page's holder
  Outer,            // the frame of the holder's holder alone
  Holder,           // the frame of the page's holder alone
};

struct PageRow {
  std::string_view symbol;  // the page class: the artwork symbol the page is bound to
  UnitPart unitPart;
  int voicesNum;  // read buttons read0 .. read<voicesNum-1>
  int parNum;     // paragraphs par0 .. and their boxes box0 ..
  KeyForm keyForm;
  // Built with read buttons only: the page has no paragraph operations at all.
  bool oneTrack = false;

  // The sound folder of its narrations: its unit part's.
  std::string folder() const { return unitPart.soundFolder(); }
};

// Every page, grouped by unit part in the order 3b, 3a, 1b, 1a, 2a, 4a.
std::span<const PageRow> pageTable();
// The row of a page class; null for any other symbol.
const PageRow* findPage(std::string_view symbol);

}  // namespace book
