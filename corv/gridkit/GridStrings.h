// The texts of the grid's string resources, registered once before a grid loads them.
#pragma once

namespace corvane::corv {

void RegisterGridStrings();

}  // namespace corvane::corv
