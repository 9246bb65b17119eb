#include "standin/exercise_pages.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace standin {

namespace {

// Per unit part, in the order of the pages: first the frames the pager keeps free inside its narrated
// range, then the frames after it. Kinds follow one another: choice, choice with a spoken question,
// pick all that apply, typing, single-target drag, the same with a spoken question, alternative targets,
// the target table, line matching, line matching with a spoken question, the colouring board.
const std::vector<ExercisePage> kPages = {
    // Unit 1 part A: frame 18 is free, 19.. follow.
    {"InputExecopy4_614", "Unit1_A", 18},
    {"Symbol54copy9_208", "Unit1_A", 19},
    {"Symbol54copy21_378", "Unit1_A", 20},
    {"Symbol54copy10_296", "Unit1_A", 21},
    {"InputExecopy4_496", "Unit1_A", 22},
    {"InputExecopy8_515", "Unit1_A", 23},
    {"InputExecopy9_533", "Unit1_A", 24},
    {"InputExecopy13_589", "Unit1_A", 25},
    {"InputExecopy15_607", "Unit1_A", 26},
    {"InputExecopy10_643", "Unit1_A", 27},
    {"Symbol54copy3_131", "Unit1_A", 28},
    {"Symbol54copy20_345", "Unit1_A", 29},
    {"Symbol54copy32_435", "Unit1_A", 30},
    {"InputExecopy2_471", "Unit1_A", 31},
    // Unit 1 part B: frame 10 is free.
    {"InputExecopy4_260", "Unit1_B", 10},
    {"Symbol54copy9_173", "Unit1_B", 11},
    {"Symbol54copy10_199", "Unit1_B", 12},
    {"InputExecopy16_227", "Unit1_B", 13},
    {"InputExecopy9_277", "Unit1_B", 14},
    {"InputExecopy_315", "Unit1_B", 15},
    {"InputExecopy18_262", "Unit1_B", 16},
    {"Symbol13_298", "Unit1_B", 17},
    {"InputExecopy17_249", "Unit1_B", 18},
    {"InputExecopy11_302", "Unit1_B", 19},
    // Unit 2 part A: frame 14 is free.
    {"InputExecopy4_296", "Unit2_A", 14},
    {"Symbol54copy42_243", "Unit2_A", 15},
    {"InputExecopy4_279", "Unit2_A", 16},
    {"InputExecopy17_268", "Unit2_A", 17},
    {"Symbol54copy20_195", "Unit2_A", 18},
    {"InputExecopy9_281", "Unit2_A", 19},
    {"InputExecopy2_248", "Unit2_A", 20},
    // Unit 3 part A: frames 5 and 10 are free.
    {"InputExecopy13_511", "Unit3_A", 5},
    {"Symbol54copy9_434", "Unit3_A", 10},
    {"InputExecopy2_470", "Unit3_A", 11},
    {"InputExecopy7_474", "Unit3_A", 12},
    {"InputExecopy8_477", "Unit3_A", 13},
    {"InputExecopy11_489", "Unit3_A", 14},
    {"InputExecopy18_525", "Unit3_A", 15},
    {"InputExecopy22_606", "Unit3_A", 16},
    {"InputExecopy3_654", "Unit3_A", 17},
    {"InputExecopy5_681", "Unit3_A", 18},
    {"Symbol54copy32_392", "Unit3_A", 19},
    {"InputExecopy20_526", "Unit3_A", 20},
    {"InputExecopy6_538", "Unit3_A", 21},
    {"InputExecopy19_490", "Unit3_A", 22},
    {"InputExecopy_649", "Unit3_A", 23},
    {"Symbol53_343", "Unit3_A", 24},
    // Unit 3 part B: frame 14 is free.
    {"InputExecopy14_142", "Unit3_B", 14},
    {"InputExecopy5_171", "Unit3_B", 15},
    {"InputExecopy15_242", "Unit3_B", 16},
    {"InputExecopy19_203", "Unit3_B", 17},
    {"InputExecopy2_267", "Unit3_B", 18},
    {"InputExecopy19_217", "Unit3_B", 19},
    {"Symbol54copy32_103", "Unit3_B", 20},
    // Unit 4 part A: frames 3 and 13 are free.
    {"InputExecopy23_136", "Unit4_A", 3},
    {"InputExecopy5_139", "Unit4_A", 13},
    {"InputExecopy28_246", "Unit4_A", 14},
    {"InputExecopy29_231", "Unit4_A", 15},
    {"InputExecopy27_299", "Unit4_A", 16},
    {"InputExecopy9_322", "Unit4_A", 17},
    {"Symbol54copy12_75", "Unit4_A", 18},
    {"InputExecopy22_129", "Unit4_A", 19},
    {"InputExecopy25_176", "Unit4_A", 20},
    {"InputExecopy26_213", "Unit4_A", 21},
    {"InputExecopy_262", "Unit4_A", 22},
};

}  // namespace

const std::vector<ExercisePage>& exercisePages() {
  return kPages;
}

const ExercisePage* exercisePage(std::string_view symbol) {
  for (const ExercisePage& page : kPages) {
    if (page.symbol == symbol) return &page;
  }
  return nullptr;
}

int pagerFrames(std::string_view pager, int artFrames) {
  int frames = artFrames;
  for (const ExercisePage& page : kPages) {
    if (page.pager == pager) frames = std::max(frames, page.frame);
  }
  return frames;
}

void placeExercise(Library& library, std::string_view symbol, double x, double y) {
  const ExercisePage* page = exercisePage(symbol);
  if (!page) throw std::logic_error("stand-in: " + std::string(symbol) + " has no exercise page");
  SymbolBuilder pager = SymbolBuilder::extend(library, page->pager);
  pager.clip("exercise", std::string(symbol), x, y, page->frame, page->frame);
}

}  // namespace standin
