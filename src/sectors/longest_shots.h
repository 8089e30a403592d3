#pragma once
// Menu entry D of Alt-L: plots a course to every unknown sector and keeps
// the 25 whose courses pass the most sectors (the farthest probe shots),
// then shows the best twelve.

#include <string_view>

namespace corvane {

struct Terminal;

void FindLongestShots(Terminal& t);

// How the box says the distances are counted.
inline constexpr std::string_view kDistanceCounts[] = {
    "Dist counts every sector of the course,",
    "unexplored ones and the start too.",
};

// The sectors a line of a plotted path shows, "(188)" included.
int CourseSectors(std::string_view line);

}  // namespace corvane
