// The title block and frame of a one-page printout, shared by the schematic and the
// piezometric charts: the block in the bottom right corner with the object lines, the date
// and the identification line, and the frame around the page.
#pragma once

#include "model/Settings.h"
#include "reports/Primitives.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace telva {

// The identification line of every printout.
inline constexpr const char* kIdentificationLine = "TELVA 14.1 - obliczenia sieci wodociągowych";

// Where the block lies on a page of pw × ph printable device units with print unit r, in
// 8 points: u is the height of "W", v = 3u, h2 = v div 2, w0 the identification line's width,
// or the width the object lines need in 8 points when wider (at most a third of the page).
struct TitleBlockLayout {
  std::int64_t u = 0, v = 0, h2 = 0, w0 = 0;
  draw::DeviceRect block;
  std::int64_t centre = 0;  // (left + right) div 2 of the block
};

TitleBlockLayout TitleBlockOf(draw::Canvas& canvas, std::int64_t pw, std::int64_t ph,
                              std::int64_t r, const NetworkSettings& settings,
                              const std::string& multiplier);

// Draws the block with its two lines across, the page frame from (u + r, frameTop) to
// (pw − r, ph − r), the object lines (`multiplier` appended to the object or calculation
// line), the date and the identification line. Leaves the pen black of width r.
void DrawTitleBlock(draw::Canvas& canvas, const TitleBlockLayout& layout,
                    const NetworkSettings& settings, std::int64_t pw, std::int64_t ph,
                    std::int64_t r, std::int64_t frameTop, const std::string& multiplier,
                    const std::string& date);

// `text` + `tail` in the first of `sizes` in which it is at most `room` wide, else in the last
// of them with `text` shortened with "..." until it fits; `tail` (the multiplier) is always
// kept whole. The canvas keeps that size.
std::string FitInto(draw::Canvas& canvas, const std::string& text, const std::string& tail,
                    std::int64_t room, std::initializer_list<double> sizes);

}  // namespace telva
