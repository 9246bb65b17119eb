#pragma once

#include <string_view>
#include <vector>

#include "standin/builder.h"

// Where the stand-in lays out the book's 65 exercises: each on a page of its own, on a frame of its unit
// part's lesson pager that carries no narrated page (a frame the pager keeps free, or one after its
// narrated pages). The art areas draw the exercises; this table alone decides their pages.
namespace standin {

struct ExercisePage {
  std::string_view symbol;  // the exercise's class
  std::string_view pager;   // its unit part's lesson pager
  int frame;                // the pager frame it stands on
};

const std::vector<ExercisePage>& exercisePages();
// The page of an exercise; null for a symbol that is not an exercise.
const ExercisePage* exercisePage(std::string_view symbol);
// How many frames a pager needs so that its exercise pages fit: at least `artFrames`.
int pagerFrames(std::string_view pager, int artFrames);

// Puts an exercise made by an art area on its page, its origin at (x, y) of the pager. Throws for a
// symbol that has no page, or whose pager is not made yet.
void placeExercise(Library& library, std::string_view symbol, double x, double y);

}  // namespace standin
